/*
 * Finds an entity's sketch plane by looking up its owner id in the entity's own database; the
 * output plane is written only on success.
 */
#include "snap/EntitySnapPoints.h"

#include <xj3d/Sketch.h>
#include <xjdb/Database.h>

namespace snapPoints {

bool ownerSketchPlane(const xjdb::Element* entity, xj3d::SketchPlane& plane)
{
    const xjdb::Database* database = entity->getDatabase();
    if (!database)
        return false;
    const xj3d::Sketch* sketch = xj3d::Sketch::cast(database->getElement(entity->getOwner()));
    if (!sketch || !sketch->getPlane().isValid())
        return false;
    plane = sketch->getPlane();
    return true;
}

}  // namespace snapPoints
