/*
 * Keeps one flag word per changed element id and answers 0 for ids it does not hold.
 */
#include <xjdb/DatabaseChangedDetails.h>

namespace xjdb {

DatabaseChangedDetails::DatabaseChangedDetails(std::map<ElementId, unsigned short>&& flags)
    : _flags(std::move(flags))
{
    // A moved-from map is valid but its content is unspecified; clearing it guarantees the caller
    // an empty one.
    flags.clear();
}

DatabaseChangedDetails::DatabaseChangedDetails(const DatabaseChangedDetails& other) = default;
DatabaseChangedDetails::DatabaseChangedDetails(DatabaseChangedDetails&& other) noexcept = default;
DatabaseChangedDetails::~DatabaseChangedDetails() = default;

DatabaseChangedDetails& DatabaseChangedDetails::operator=(const DatabaseChangedDetails& other)
{
    if (this != &other) _flags = other._flags;
    return *this;
}

DatabaseChangedDetails& DatabaseChangedDetails::operator=(DatabaseChangedDetails&& other) noexcept
{
    if (this != &other) _flags = std::move(other._flags);
    return *this;
}

// Replaces earlier flags instead of merging them: appending 1 and then 2 for one id leaves 2, not
// 3.
void DatabaseChangedDetails::append(const ElementId& id, unsigned short flags) { _flags[id] = flags; }
void DatabaseChangedDetails::erase(const ElementId& id) { _flags.erase(id); }
void DatabaseChangedDetails::clear() { _flags.clear(); }

unsigned short DatabaseChangedDetails::getChangedFlags(const ElementId& id) const
{
    // Uses find because operator[] would insert missing ids.
    auto it = _flags.find(id);
    return it == _flags.end() ? 0 : it->second;
}

}  // namespace xjdb
