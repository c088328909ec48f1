/*
 * Holds two offsets as doubles, both zero until set, reachable through typed accessors and, by
 * string key, through the std::any field interface that the base class declares.
 */
#pragma once

#include <xjdb/EntityImpl.h>

namespace xjdb {

class XJDB_API ExtrusionImpl : public EntityImpl {
public:
    ExtrusionImpl() = default;

    double getStartOffset() const { return _startOffset; }
    double getEndOffset() const { return _endOffset; }
    xj::ErrorStatus setStartOffset(double value);
    xj::ErrorStatus setEndOffset(double value);

    void getFieldValue(const std::string& key, std::any& value) const override;
    void setFieldValue(const std::string& key, const std::any& value) override;
    std::list<std::string> listParameterNames() const override;

protected:
    // Protected, so code outside the class hierarchy can neither delete an instance nor create one
    // on the stack.
    ~ExtrusionImpl() override = default;

private:
    double _startOffset = 0.0;
    double _endOffset = 0.0;
};

}  // namespace xjdb
