#pragma once

#include <xjap/Export.h>

namespace xjap {

class SelectionSet;

// Told once per applied change of the selection. The default does nothing.
class XJAP_API SelManagerReactor {
public:
    virtual ~SelManagerReactor();
    virtual void onSelectionChanged(const SelectionSet& added, const SelectionSet& removed,
                                    const SelectionSet& current);
};

}  // namespace xjap
