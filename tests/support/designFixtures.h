#pragma once

#include "options/tableDesign.h"

#include <QList>

// A shown field's place in a test's table design.
struct Placement
{
    int field;
    int row;
    int column;
    int height = 1;
    int width = 1;
    int alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

// Puts in force a design in which exactly these fields are shown.
inline void useDesign(TableDesignSetting &design, const QList<Placement> &shown)
{
    DesignFields fields = design.value().fields();
    for (TableDesignField &field : fields)
        field.enabled = false;
    for (const Placement &place : shown) {
        TableDesignField &field = fields[size_t(place.field)];
        field.row = place.row;
        field.column = place.column;
        field.height = place.height;
        field.width = place.width;
        field.alignment = place.alignment;
        field.enabled = true;
    }
    design.set(design.value().withPlacesOf(fields));
}

// Every field in its own column, field number = column.
inline QList<Placement> oneFieldPerColumn()
{
    QList<Placement> shown;
    for (int field = 0; field < DisplayFieldCount; ++field)
        shown.append({field, 0, field});
    return shown;
}
