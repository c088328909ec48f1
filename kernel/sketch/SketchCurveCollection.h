// The curves that profiles and paths are made of.
#pragma once

#include <xj3d/Sketch.h>
#include <xj3d/SketchCenterLine.h>
#include <xj3d/SketchCurve.h>
#include <xj3d/SketchElementIterator.h>
#include <xj3d/SketchEntity.h>
#include <xjdb/Database.h>

#include <vector>

namespace xj3d::detail {

// The sketch's curves in sketch order, without construction curves, centre
// lines and points. False when the entity list names a null id or an element
// that is not a sketch entity: the sketch is then unusable as a whole.
inline bool collectSketchCurves(const Sketch& sketch, const xjdb::Database& database,
                                std::vector<const SketchCurve*>& curves)
{
    for (auto it = sketch.newIterator(); !it->done(); it->next()) {
        const xjdb::ElementId id = it->item();
        if (id.isNull())
            return false;
        const SketchEntity* entity = SketchEntity::cast(database.getElement(id));
        if (!entity)
            return false;
        const SketchCurve* curve = SketchCurve::cast(entity);
        if (curve && !curve->isConstruction() && !SketchCenterLine::cast(curve))
            curves.push_back(curve);
    }
    return true;
}

}  // namespace xj3d::detail
