/*
 * Gives nine definition tables each a pair of window classes, a list (…Lis) and an edit window
 * (…Isl). Each class adds only a constructor that passes the table's member id string to
 * DefinitionList or DefinitionEdit, and those generic windows take their query, commands and
 * fields from that member. Both windows of a table pass the same id, so both work on the same
 * member row; the class name is what the rest of the program opens.
 */
#pragma once
#include "definitions/forms/DefinitionEdit.h"
#include "definitions/forms/DefinitionList.h"

// The windows of each definition table, by the class names the program knows them by. Each is the
// generic list or edit window configured by its row of definitionMembers().

// decoration
class TFSusleLis : public DefinitionList {
    Q_OBJECT
public:
    // The id names this table's row of definitionMembers(); DefinitionList holds that member as a
    // reference for the window's whole life, so the id has to be spelled as in that row.
    explicit TFSusleLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("Susle"), parent) {}
};
class TFSusleIsl : public DefinitionEdit {
    Q_OBJECT
public:
    // Same id as TFSusleLis: a table's edit window must name the member its list uses, or the two
    // would work on different rows of definitionMembers().
    explicit TFSusleIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("Susle"), parent) {}
};

// music
class TFMuzikLis : public DefinitionList {
    Q_OBJECT
public:
    // Every further pair repeats the Susle pattern with its own id; adding a table takes both
    // classes and a member row carrying the same id.
    explicit TFMuzikLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("Muzik"), parent) {}
};
class TFMuzikIsl : public DefinitionEdit {
    Q_OBJECT
public:
    explicit TFMuzikIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("Muzik"), parent) {}
};

// equipment
class TFEkipLis : public DefinitionList {
    Q_OBJECT
public:
    explicit TFEkipLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("Ekip"), parent) {}
};
class TFEkipIsl : public DefinitionEdit {
    Q_OBJECT
public:
    explicit TFEkipIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("Ekip"), parent) {}
};

// banquet types
class TFVevoveTipiLis : public DefinitionList {
    Q_OBJECT
public:
    explicit TFVevoveTipiLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("VevoveTipi"), parent) {}
};
class TFVevoveTipiIsl : public DefinitionEdit {
    Q_OBJECT
public:
    explicit TFVevoveTipiIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("VevoveTipi"), parent) {}
};

// guest types
class TFMisafirLis : public DefinitionList {
    Q_OBJECT
public:
    explicit TFMisafirLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("Misafir"), parent) {}
};
class TFMisafirIsl : public DefinitionEdit {
    Q_OBJECT
public:
    explicit TFMisafirIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("Misafir"), parent) {}
};

// hall layouts
class TFSalonDuzenLis : public DefinitionList {
    Q_OBJECT
public:
    explicit TFSalonDuzenLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("SalonDuzen"), parent) {}
};
class TFSalonDuzenIsl : public DefinitionEdit {
    Q_OBJECT
public:
    explicit TFSalonDuzenIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("SalonDuzen"), parent) {}
};

// fireworks and ground volcanoes
class TFHavaiLis : public DefinitionList {
    Q_OBJECT
public:
    explicit TFHavaiLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("Havai"), parent) {}
};
class TFHavaiIsl : public DefinitionEdit {
    Q_OBJECT
public:
    explicit TFHavaiIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("Havai"), parent) {}
};

// menus
class TFMenuLis : public DefinitionList {
    Q_OBJECT
public:
    explicit TFMenuLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("Menu"), parent) {}
};
class TFMenuIsl : public DefinitionEdit {
    Q_OBJECT
public:
    explicit TFMenuIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("Menu"), parent) {}
};

// time slots
class TFZamanLis : public DefinitionList {
    Q_OBJECT
public:
    explicit TFZamanLis(QWidget* parent = nullptr) : DefinitionList(QStringLiteral("Zaman"), parent) {}
};
class TFZamanIsl : public DefinitionEdit {
    Q_OBJECT
public:
    explicit TFZamanIsl(QWidget* parent = nullptr) : DefinitionEdit(QStringLiteral("Zaman"), parent) {}
};
