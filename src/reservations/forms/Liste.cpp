/*
 * Builds and shows the result list, a dialog holding one grid over its own B_Rez dataset. The
 * opener calls OpenList with a bound statement and then runs the dialog modally; ShowResultList
 * does both and places the window beside the editor. A row can be moved into the cancellations
 * from the button or from the grid's menu, after which the list reloads and the windows following
 * the bookings topic are told. While it is open, the list also reloads whenever another window
 * reports a booking change, and closing it clears the grid filter and closes the dataset.
 */
#include "reservations/forms/Liste.h"
#include "reservations/CancellationMoves.h"
#include "reservations/BookingColumns.h"
#include "core/RecordChanges.h"
#include "reservations/BookingListActions.h"
#include "core/forms/ListWindowParts.h"
#include "core/DataModule.h"
#include "core/Prompter.h"
#include "core/SqlDataset.h"
#include "core/ui/DataGrid.h"
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <memory>

QStringList TFListe::columnOrder()
{
    // Seventeen fixed leading columns come first; the loop below appends every other table column,
    // so a column added to bookingColumns shows at the end without changing this list.
    QStringList order = {QStringLiteral("ID"),        QStringLiteral("ADISOYADI"), QStringLiteral("ZAMAN"),
                         QStringLiteral("DEPARTMAN"), QStringLiteral("TEL"),       QStringLiteral("BASSAAT"),
                         QStringLiteral("BITSAAT"),   QStringLiteral("FISNO"),     QStringLiteral("TARIH"),
                         QStringLiteral("ISLEMTARIH"), QStringLiteral("OPSIYON"),  QStringLiteral("MKODU"),
                         QStringLiteral("CEPTEL"),    QStringLiteral("MTIPI"),     QStringLiteral("TIPI"),
                         QStringLiteral("HESAPLA"),   QStringLiteral("DURUM")};
    // The rest in table order; the last-edit date is a field without a column.
    for (const BookingColumn& c : bookingColumns())
        if (!order.contains(c.name) && c.name != QLatin1String("SONTARIH"))
            order << c.name;
    return order;
}

TFListe::TFListe(QWidget* parent) : QDialog(parent)
{
    // Bookings changed in another window (the editor's save, another list's move) show at once.
    RecordChanges::follow(this, BookingsTopic, [this] { reloadKeepingRow(QListe, UYARGrid); });
    setObjectName(QStringLiteral("FListe"));
    setWindowTitle(QStringLiteral("Rezervasyon Listesi"));
    setSizeGripEnabled(true);
    resize(1000, 600);

    // The dataset starts on the whole B_Rez table but is not opened here; OpenList replaces the
    // statement before the first open.
    QListe = new SqlDataset(QStringLiteral("QListe"), &DMSTOK->Conn(), QStringLiteral("SELECT * from B_Rez"), this);
    QListe->setKeyFields({QStringLiteral("ID")});
    UYARGrid = new DataGrid(this);
    UYARGrid->setObjectName(QStringLiteral("UYARGrid"));
    addListColumns(UYARGrid, columnOrder(), bookingGridKind);
    UYARGrid->setDataset(QListe);
    UYARGrid->setKeyField(QStringLiteral("ID"));
    // The footer shows the count of FISNO values in the rows shown.
    UYARGrid->setFooterCount(QStringLiteral("FISNO"));
    UYARGrid->setGroupByBoxVisible(false);
    UYARGrid->setFilterRowVisible(false);
    UYARGrid->setHeaderHeight(40);
    UYARGrid->setRowHeight(20, true);
    // saveLayout stores the grid's layout under this name.
    UYARGrid->setLayoutName(QStringLiteral("Liste"));

    Adv_Menu = new QMenu(this);
    Adv_Menu->setObjectName(QStringLiteral("Adv_Menu"));
    QAction* move = Adv_Menu->addAction(QStringLiteral("Kayıtı İptal Listeine Al"));
    move->setObjectName(QStringLiteral("KaytptalListeineAl1"));
    // The menu item and the button run the same move.
    connect(move, &QAction::triggered, this, &TFListe::Btn_iptalClick);
    Adv_Menu->addSeparator();
    QAction* save = Adv_Menu->addAction(QStringLiteral("Listeyi Kaydet"));
    save->setObjectName(QStringLiteral("ListeyiKaydet2"));
    connect(save, &QAction::triggered, this, &TFListe::ListeyiKaydet2Click);
    UYARGrid->setContextMenu(Adv_Menu);

    Btn_iptal = new QPushButton(QStringLiteral("Kayıtı İptal Listeine Al"), this);
    Btn_iptal->setObjectName(QStringLiteral("Btn_iptal"));
    Btn_iptal->setAutoDefault(false);
    connect(Btn_iptal, &QPushButton::clicked, this, &TFListe::Btn_iptalClick);

    Btn_kapat = new QPushButton(QStringLiteral("Kapat"), this);
    Btn_kapat->setObjectName(QStringLiteral("Btn_kapat"));
    Btn_kapat->setAutoDefault(false);
    connect(Btn_kapat, &QPushButton::clicked, this, &TFListe::Btn_kapatClick);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Btn_iptal);
    buttons->addStretch(1);
    buttons->addWidget(Btn_kapat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(UYARGrid, 1);
    layout->addLayout(buttons);
}

TFListe::~TFListe() = default;

bool TFListe::OpenList(const BoundSql& statement)
{
    // Closing first lets the new statement and bindings take effect even when the dataset is still
    // open from an earlier call.
    QListe->close();
    QListe->setSql(statement.sql);
    // Each key is a placeholder name in statement.sql, and its value is bound before the open.
    for (auto it = statement.bindings.cbegin(); it != statement.bindings.cend(); ++it)
        QListe->bindValue(it.key(), it.value());
    if (QListe->open())
        return true;
    // The error is shown here, so the caller only has to stop on false.
    DMSTOK->ShowDbError(QListe->lastError());
    return false;
}

void TFListe::Btn_iptalClick()
{
    // The moved row leaves the list; the others stay in place.
    if (MoveToCancellationsCommand(MoveOrigin::ResultList, UYARGrid->currentValue(QStringLiteral("ID")))) {
        reloadNear(QListe, UYARGrid);
        // The windows that follow BookingsTopic reload, so the moved row leaves their lists as
        // well.
        RecordChanges::notify(BookingsTopic, this);
    }
}

void TFListe::ListeyiKaydet2Click() { UYARGrid->saveLayout(); }

// reject ends in done, so the cleanup there also runs for Kapat.
void TFListe::Btn_kapatClick() { reject(); }

void TFListe::done(int result)
{
    // Every way of closing passes through done, so the filter is cleared and the dataset closed
    // whether the list is accepted, rejected or closed with Esc.
    UYARGrid->clearFilter(false);
    QListe->close();
    QDialog::done(result);
}

void ShowResultList(const BoundSql& statement, const QString& caption, QWidget* editor)
{
    // Without an owner, at the right edge of the screen beside the editor.
    auto list = std::make_unique<TFListe>();
    list->setWindowState(Qt::WindowNoState);
    // With the constructor's 1000 by 600 size the window is 850 wide; its height is the editor's
    // height less one, and at least 1.
    const int width = list->width() - 150;
    const int height = qMax(1, editor->height() - 1);
    QScreen* screen = editor->screen() ? editor->screen() : QGuiApplication::primaryScreen();
    // Without any screen the area is the window's own size at the origin, so the x computed below
    // comes out as 0.
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, width, height);
    // The window's right edge meets the screen's usable right edge: for a right of 1919 and a
    // width of 850, x is 1919 - 850 + 1 = 1070; its top is level with the editor's top on screen.
    list->setGeometry(area.right() - width + 1, editor->mapToGlobal(QPoint(0, 0)).y(), width, height);
    // After a failed open the error has already been shown, and the unique_ptr frees the window
    // without showing it.
    if (!list->OpenList(statement))
        return;
    list->setWindowTitle(caption);
    Prompter::instance().runModal(list.get());
    // Closed again after the modal run, before the unique_ptr frees the window.
    list->QListe->close();
}
