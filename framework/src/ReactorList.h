#pragma once

#include <xj/ErrorStatus.h>
#include <xjdb/ErrorCodes.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace xjap::detail {

// Reactor lists of the managers: raw pointers, not owned, kept in
// registration order without duplicates.
template <class R>
xj::ErrorStatus addReactor(std::vector<R*>& reactors, R* reactor)
{
    if (!reactor)
        return xjdb::kInvalidArgument;
    if (std::find(reactors.begin(), reactors.end(), reactor) != reactors.end())
        return xjdb::kAlreadyRegistered;
    reactors.push_back(reactor);
    return 0;
}

template <class R>
xj::ErrorStatus removeReactor(std::vector<R*>& reactors, R* reactor)
{
    if (!reactor)
        return xjdb::kInvalidArgument;
    auto it = std::find(reactors.begin(), reactors.end(), reactor);
    if (it == reactors.end())
        return xjdb::kNotRegistered;
    reactors.erase(it);
    return 0;
}

// Calls f on every reactor in registration order. The walk goes by position
// over the live list, so a reactor that breaks the rule and unregisters
// during a notification costs at most a skipped neighbour, never a call
// into a reactor that has already left.
template <class R, class F>
void notifyReactors(const std::vector<R*>& reactors, F&& f)
{
    for (std::size_t i = 0; i < reactors.size(); ++i)
        f(reactors[i]);
}

}  // namespace xjap::detail
