#pragma once

namespace xjdb {
class Database;
}
namespace xj3d {
class Solid;
}

// The one solid of the database that no other solid owns and that is not a
// cut: the target a cut feature takes by itself. Null when there is none or
// more than one.
xj3d::Solid* findSingleTopLevelSolid(xjdb::Database* database);
