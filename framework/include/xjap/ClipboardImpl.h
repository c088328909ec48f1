/*
 * Declares the concrete clipboard, which keeps its one held copy in a shared pointer and cannot
 * itself be copied.
 */
#pragma once

#include <xjap/Clipboard.h>

namespace xjap {

class XJAP_API ClipboardImpl : public Clipboard {
public:
    ClipboardImpl();
    ~ClipboardImpl() override;
    ClipboardImpl(const ClipboardImpl&) = delete;
    ClipboardImpl& operator=(const ClipboardImpl&) = delete;

    bool hasData(const std::string& name) override;
    bool copy(const std::list<xjdb::Element*>& elements, const std::string& name) override;
    bool paste(xjdb::Database* database, std::list<xjdb::Element*>& out) override;
    std::shared_ptr<ClipData> makeClipData(const std::vector<xjdb::Element*>& elements) override;
    std::shared_ptr<ClipData> makeClipData(const std::list<xjdb::Element*>& elements) override;
    bool pasteClipData(xjdb::Database* database, const ClipData& data, std::list<xjdb::Element*>& out) override;

    // The caller shares ownership, so a copy obtained here stays alive even after the clipboard
    // has moved on to another one.
    std::shared_ptr<ClipData> getClipData() const { return _clipData; }

private:
    std::shared_ptr<ClipData> _clipData;
};

}  // namespace xjap
