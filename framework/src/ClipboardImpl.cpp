/*
 * Copies elements by writing each one and its children into a memory filer, and pastes by
 * re-creating them from those filers in a target database. Copying first gathers the elements in a
 * map keyed by id, so one that is selected twice, or together with its parent, is stored once.
 * Pasting takes two passes: the first creates and binds the elements and records which new id
 * replaces which old one, the second reads their data with that mapping in place. The stored data
 * survives a paste and can be pasted again.
 */
#include <xjap/ClipboardImpl.h>

#include <xjap/ClipData.h>
#include <xjdb/Database.h>
#include <xjdb/DatabaseImpl.h>
#include <xjdb/Element.h>
#include <xjdb/IdMapping.h>
#include <xjdb/MemoryFiler.h>
#include <xjrx/ClassInfo.h>

#include <map>
#include <utility>

namespace xjap {

ClipElemData::ClipElemData() = default;

ClipElemData::ClipElemData(const std::string& className, const xjdb::ElementId& sourceId,
                           std::shared_ptr<xjdb::MemoryFiler> data)
    : className(className), sourceId(sourceId), data(std::move(data))
{
}

ClipElemData::~ClipElemData() = default;

ClipData::ClipData() = default;
ClipData::~ClipData() = default;

namespace {

// Binding an element to a database is reserved to element classes; the
// clipboard re-creates elements of every class, so it reaches the binding
// through a derived scope.
struct ElementBinder : xjdb::Element {
    static xj::ErrorStatus bind(xjdb::Element& element, xjdb::Database* database)
    {
        // Naming the member through ElementBinder satisfies the access check, while the resulting
        // member pointer can still be applied to a plain Element.
        return (element.*(&ElementBinder::initForCreate))(database);
    }
};

using Gathered = std::map<xjdb::ElementId, const xjdb::Element*>;

// The element and, depth first, its children. An element already gathered
// is not walked again, which also ends the walk on a cycle of children.
void gather(const xjdb::Element* element, Gathered& gathered)
{
    if (!gathered.emplace(element->getId(), element).second)
        return;
    const xjdb::Database* database = element->getDatabase();
    // Child ids can only be resolved through the database, so an element without one is gathered
    // alone.
    if (!database)
        return;
    for (const xjdb::ElementId& childId : element->getChildren()) {
        // An id the database does not resolve is passed over, and the copy goes on without that
        // child.
        if (const xjdb::Element* child = database->getElement(childId))
            gather(child, gathered);
    }
}

}  // namespace

ClipboardImpl::ClipboardImpl() = default;
ClipboardImpl::~ClipboardImpl() = default;

bool ClipboardImpl::hasData(const std::string& name) { return _clipData && _clipData->name == name; }

bool ClipboardImpl::copy(const std::list<xjdb::Element*>& elements, const std::string& name)
{
    if (elements.empty())
        return false;
    std::shared_ptr<ClipData> data = makeClipData(elements);
    if (!data)
        return false;
    data->name = name;
    // Replaced only after the new copy is complete, so a failed copy leaves the earlier content
    // available.
    _clipData = data;
    return true;
}

bool ClipboardImpl::paste(xjdb::Database* database, std::list<xjdb::Element*>& out)
{
    if (!_clipData) {
        out.clear();
        return false;
    }
    // Held locally: the copy must outlive the paste whatever the elements do.
    std::shared_ptr<ClipData> data = _clipData;
    return pasteClipData(database, *data, out);
}

std::shared_ptr<ClipData> ClipboardImpl::makeClipData(const std::vector<xjdb::Element*>& elements)
{
    return makeClipData(std::list<xjdb::Element*>(elements.begin(), elements.end()));
}

std::shared_ptr<ClipData> ClipboardImpl::makeClipData(const std::list<xjdb::Element*>& elements)
{
    if (elements.empty())
        return nullptr;
    Gathered gathered;
    for (const xjdb::Element* element : elements) {
        if (element)
            gather(element, gathered);
    }
    // Reached with an empty map when the list held nothing but null pointers.
    if (gathered.empty())
        return nullptr;

    auto data = std::make_shared<ClipData>();
    for (const auto& entry : gathered) {
        const xjdb::Element* element = entry.second;
        auto filer = std::make_shared<xjdb::MemoryFiler>();
        // One element that cannot be written gives up the whole copy; a partial set is not
        // returned.
        if (element->xjOut(*filer) != 0)
            return nullptr;
        data->elements.push_back(
            std::make_shared<ClipElemData>(element->getClassInfo().className(), entry.first, filer));
    }
    return data;
}

bool ClipboardImpl::pasteClipData(xjdb::Database* database, const ClipData& data, std::list<xjdb::Element*>& out)
{
    out.clear();
    if (!database)
        return false;

    xjdb::IdMapping mapping;
    std::vector<std::pair<xjdb::Element*, std::shared_ptr<ClipElemData>>> created;

    // Whatever was bound so far leaves the database again, so that a failed
    // paste leaves no trace but used ids.
    auto fail = [&]() {
        for (auto& entry : created)
            xjdb::DatabaseImpl::of(database)->removeElement(entry.first);
        return false;
    };

    for (const std::shared_ptr<ClipElemData>& stored : data.elements) {
        if (!stored)
            continue;
        xjrx::Object* object = xjrx::newObject(stored->className);
        if (!object)
            return fail();
        xjdb::Element* element = xjdb::Element::cast(object);
        if (!element) {
            xjrx::deleteObject(object);
            return fail();
        }
        if (ElementBinder::bind(*element, database) != 0) {
            // Not yet entered in created, so fail() would not reach this element; it has to be
            // deleted here.
            delete element;
            return fail();
        }
        // The mapping has to be complete before the first xjIn. If A is stored before B and refers
        // to it, reading A already needs the new id of B.
        mapping.insert(stored->sourceId, element->getId());
        created.emplace_back(element, stored);
    }

    for (auto& entry : created) {
        xjdb::Element* element = entry.first;
        const std::shared_ptr<ClipElemData>& stored = entry.second;
        if (!element || !stored || !stored->data)
            return fail();
        xjdb::MemoryFiler& filer = *stored->data;
        filer.setIdMapping(&mapping);
        // The filer belongs to the clipboard data and may have been read by an earlier paste, so
        // reading starts again from the beginning.
        filer.rewind();
        const xj::ErrorStatus status = element->xjIn(filer);
        // The mapping is local to this call while the filer lives on. It is detached before the
        // status is checked, so that a failed read does not leave a dangling pointer behind
        // either.
        filer.setIdMapping(nullptr);
        if (status != 0)
            return fail();
    }

    // Filled only when every element was read, in the order of the stored data; on failure the
    // caller gets an empty list.
    for (auto& entry : created)
        out.push_back(entry.first);
    return true;
}

}  // namespace xjap
