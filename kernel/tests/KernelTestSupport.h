// A database with transactions for kernel tests, and comparisons of plane
// geometry.
#pragma once

#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/DatabaseReactor.h>
#include <xjdb/Element.h>
#include <xjdb/Transaction.h>
#include <xjdb/TransactionManagerImpl.h>
#include <xjge/Vector2.h>
#include <xjge/Vector3.h>

#include <orvextest/ModelBuilder.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace xj3d::test {

constexpr double kPi = 3.141592653589793;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

inline ::testing::AssertionResult near2(const xjge::Vector2& actual, const xjge::Vector2& expected,
                                        double tolerance = 1e-12)
{
    if (std::fabs(actual.x() - expected.x()) <= tolerance && std::fabs(actual.y() - expected.y()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ") is not ("
                                         << expected.x() << ", " << expected.y() << ") within " << tolerance;
}

inline ::testing::AssertionResult near3(const xjge::Vector3& actual, const xjge::Vector3& expected,
                                        double tolerance = 1e-12)
{
    if ((actual - expected).length() <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x() << ", " << actual.y() << ", " << actual.z()
                                         << ") is not (" << expected.x() << ", " << expected.y() << ", "
                                         << expected.z() << ")";
}

// Records the change flags of the last notification.
class FlagRecorder : public xjdb::DatabaseReactor {
public:
    void onDatabaseChanged(const xjdb::Database*, const std::set<xjdb::ElementId>&,
                           const std::set<xjdb::ElementId>&, const std::set<xjdb::ElementId>&,
                           const xjdb::DatabaseChangedDetails& details) override
    {
        flags = details.getAll();
    }
    unsigned short of(const xjdb::ElementId& id) const
    {
        auto it = flags.find(id);
        return it == flags.end() ? 0 : it->second;
    }
    std::map<xjdb::ElementId, unsigned short> flags;
};

// The database a KernelTest owns, a base so that it is made before the
// builder that refers to it.
struct OwnedDatabase {
    xjdb::Database database;
};

// A fresh database; elements are made and changed inside leaf transactions
// (inLeaf, added, opened and the builders of orvextest::ModelBuilder, whose
// `db` is this database).
class KernelTest : public ::testing::Test, private OwnedDatabase, protected orvextest::ModelBuilder {
protected:
    KernelTest() : ModelBuilder(database) {}

    uint32_t idCounter() const { return xjdb::DatabaseImpl::of(&db)->getIdCounter(); }
};

}  // namespace xj3d::test
