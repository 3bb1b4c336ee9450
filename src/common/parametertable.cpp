/*
 * Builds the eight parameter definitions from a fixed table of UTF-8 texts: each row gives a
 * parameter's name, scroll maximum, start position and hover help, and define() derives the code,
 * caption, list key and range message from the index. rows() builds the array once, on its first
 * call, and hands out that same array on every call; ParameterTable::row(n) reads one entry from
 * it.
 */
#include "common/parametertable.h"

namespace {

// One row of the texts table. The minimum is not here: define() sets it to 1 for every parameter.
// The two figure-help fields default to empty, and only the torque limit row gives them.
struct Texts
{
    const char *name;
    int maximum;
    int start;
    const char *currentValueHelp;
    const char *newValueHelp;
    const char *testHelp;
    const char *storeHelp;
    const char *currentValueFigureHelp = "";
    const char *newValueFigureHelp = "";
};

// For n = 4 and the name "torque limit" this gives the code "P4", the caption "P4 - (torque
// limit)" and the list key "P4:". The range message wraps the whole caption.
ParameterDefinition define(int n, const Texts &t)
{
    const QString code = QStringLiteral("P%1").arg(n);
    const QString name = QString::fromUtf8(t.name);
    const QString caption = code + QStringLiteral(" - (") + name + u')';
    // Aggregate initialisation follows ParameterDefinition's field order. A field added to the
    // struct or moved within it shifts every value after it into the wrong member.
    return ParameterDefinition{n,
                               code,
                               caption,
                               name,
                               1,
                               t.maximum,
                               t.start,
                               code + u':',
                               QStringLiteral("Hibás ") + caption + QStringLiteral(" érték."),
                               QString::fromUtf8(t.currentValueHelp),
                               QString::fromUtf8(t.newValueHelp),
                               QString::fromUtf8(t.testHelp),
                               QString::fromUtf8(t.storeHelp),
                               QString::fromUtf8(t.currentValueFigureHelp),
                               QString::fromUtf8(t.newValueFigureHelp)};
}

// clang-format off
const Texts texts[ParameterTable::Count] = {
    {"velocity limit", 1000, 1,
     "Microcontrollerben jelenleg használt velocity limit (sebesség határ) érték",
     "Új velocity limit értéket itt adhatsz meg .  Scroll bar értéke ide kerül.",
     "Új velocity limit értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).",
     "Új velocity limit értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"velocity feedback", 9999, 1,
     "Microcontrollerben jelenleg használt velocity feedback (sebesség visszajelzés) érték",
     "Új velocity feedback értéket itt adhatsz meg .  Scroll bar értéke ide kerül.",
     "Új velocity feedback értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).",
     "Új velocity feedback értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"P gain", 9999, 1,
     "Microcontrollerben jelenleg használt P gain (P tag) érték",
     "Új P gain értéket itt adhatsz meg . Scroll bar értéke ide kerül.",
     "Új P gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).",
     "Új P gain értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"I gain", 1000, 1,
     "Microcontrollerben jelenleg használt I gain (I tag) érték",
     "Új I gain értéket itt adhatsz meg .  Scroll bar értéke ide kerül.",
     "Új I gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).",
     "Új I gain értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"torque limit", 1000, 1,
     "Microcontrollerben jelenleg használt torque limit (nyomaték határ) érték",
     "Új torque limit (nyomaték határ) érték.",
     "Új torque limit értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).",
     "Új torque limit értéket elküldöd a microconrollerbe , új érték mentéssel.",
     "Microcontrollerben jelenleg használt torque limit (nyomaték határ) érték. Motor max áram : ",
     "Új torque limit (nyomaték határ) érték. Motor max áram : "},
    {"EMF", 9999, 1,
     "Microcontrollerben jelenleg használt EMF érték",
     "Új EMS feedback értéket itt adhatsz meg . Scroll bar értéke ide kerül.",
     "Új EMF feedback értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).",
     "Új EMF feedback értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"gear ratio", 4096, 256,
     "Microcontrollerben jelenleg használt gear ratio érték .",
     "Új beállított gear ratio érték. Scroll bar értéke ide kerül.",
     "Új gear ratio értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).",
     "Új gear ratio értéket elküldöd a microconrollerbe , új érték mentéssel."},
    {"D gain", 9999, 1,
     "Microcontrollerben jelenleg használt D gain (D tag) érték",
     "Új D gain értéket itt adhatsz meg .  Scroll bar értéke ide kerül.",
     "Új D gain értéket elküldöd a microconrollerbe mentés nélkül (teszt érték).",
     "Új D gain értéket elküldöd a microconrollerbe , új érték mentéssel."},
};
// clang-format on

} // namespace

// Entry i is built from texts[i] with index i. The code field, the list key and the texts must
// therefore stay in the same order.
const std::array<ParameterDefinition, ParameterTable::Count> &ParameterTable::rows()
{
    // This is a function-local static, so it is built once on the first call, and the language
    // makes that first build thread-safe. The eight initialisers are written out by hand, so a
    // larger Count would leave the extra entries default-built, with index 0 and empty strings.
    static const std::array<ParameterDefinition, Count> table{
        define(0, texts[0]), define(1, texts[1]), define(2, texts[2]), define(3, texts[3]),
        define(4, texts[4]), define(5, texts[5]), define(6, texts[6]), define(7, texts[7]),
    };
    return table;
}
