#pragma once
#include "core/db/DbConnection.h"
#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenuBar;
class QMenu;
class QToolBar;
class QToolButton;
class QUrl;
class TDMSTOK;

// The multi-document frame: tool bar of list buttons, main menu, one tab per child window and
// the status bar. It owns the two connections and runs the start-up when first shown.
class TfMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfMainForm(QWidget* parent = nullptr);
    ~TfMainForm() override;

    // Tests that host windows over a catalog of their own switch the start-up off before showing the frame.
    bool StartUpOnShow = true;
    // Hands a web address to the desktop's browser; false when none took it. Tests stand in for it.
    std::function<bool(const QUrl&)> OpenWebAddress;

    DbConnection Conn{QStringLiteral("Conn")};
    DbConnection qsirket{QStringLiteral("qsirket")};

    // The start-up: connections, login, user values, status bar, warning offer, menu trimming.
    // False when the program must end (login cancelled, a catalog that cannot be opened).
    bool FormShow();

    // Shows the existing child of the class (nullptr then) or creates, tabs and returns a new one.
    // beforeShow: called with a new window before it is shown (not with one that is open already).
    QWidget* ShowMdiChild(const QString& className, const std::function<void(QWidget*)>& beforeShow = {});
    // Frees the first child of the class; asks first unless silent. True when none is left open.
    bool CloseMdiChildOfClass(const QString& className, bool silent);
    QWidget* findMdiChild(const QString& className) const;
    QList<QWidget*> mdiChildren() const;
    QMdiArea* mdiArea() const { return MDITabs; }

    // Runs a modal list: the shared dataset gets its SQL and is opened, the window shown modally,
    // then the dataset is closed (unless keepOpen) and the window freed.
    bool ShowModalList(const QString& className, const QString& datasetName, const QString& sql, bool keepOpen = false);

    QLabel* statusPanel(int i) const;
    QAction* action(const QString& objectName) const;
    QToolButton* toolButton(const QString& objectName) const;
    QMenu* menu(const QString& objectName) const;

    // The statement a list of the tool bar opens on: the rows of table dated in this month (by the
    // program's clock), oldest first.
    static QString thisMonthSql(const Dialect& dialect, const QString& table);

    // Tool bar and menu commands.
    void Btn_RezerLisClick();
    void Btn_KasaLisClick();
    void BTN_IptalLisClick();
    void Btn_UyariLisClick();
    void Btn_MasaRezLisClick();
    void Btn_CariLisClick();
    void Btn_MenuListeClick();
    void baylikodaClick();
    void btn_kapatClick();
    void OnlineDestekClick();

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool m_destroying = false; // children going with the window bring back no opener
    struct Command {
        QString name, caption, form, right, className;
        std::function<void()> run;
    };
    void buildToolBar();
    void buildMenus();
    void buildStatusBar();
    // Panels 4 and 6: the state of Caps Lock and Num Lock, or nothing where it cannot be told.
    void showLockKeys();
    QAction* addMenuCommand(QMenu* m, const QString& name, const QString& caption, const QString& windowClass,
                            std::function<void()> run);
    bool childWindowCommand(const QString& form, const QString& right, const QString& className,
                            const std::function<bool(QWidget*)>& load);
    bool openSharedList(const QString& className, const QString& form, const QString& datasetName, const QString& sql);
    bool childrenAgreeToClose();
    void freeSubWindow(QMdiSubWindow* s);

    QMdiArea* MDITabs;
    QToolBar* Ust;
    QMenuBar* AdvMainMenu1 = nullptr;
    QList<QLabel*> m_panels;
    QHash<QString, QAction*> m_actions;
    QHash<QString, QToolButton*> m_buttons;
    QHash<QString, QMenu*> m_menus;
    bool m_started = false;
    bool m_closing = false;
};

extern TfMainForm* fMainForm;
