// The fields of an element class, listed once: the key undo records a field
// under, the member, and whether the document carries it. The undo reads and
// writes (getFieldValue, setFieldValue) come from the list; so does the
// document record where it is nothing but the filed fields in list order.
//
// A class's list lives in a private nested struct, declared in its header and
// defined in its source file beside the functions it serves:
//
//     struct SketchLineImpl::Fields {
//         static constexpr auto table = std::make_tuple(
//             detail::filed("_startPnt", &SketchLineImpl::_startPnt, detail::isStorable),
//             detail::filed("_endPnt", &SketchLineImpl::_endPnt, detail::isStorable));
//     };
#pragma once

#include <xjdb/ErrorCodes.h>
#include <xjdb/InFiler.h>
#include <xjdb/OutFiler.h>

#include <xjdb/TopoNames.h>

#include <any>
#include <cstdint>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

namespace xj3d::detail {

// Scalars are checked by value, anything else by reference, so that the
// plain checks (isStorable, isLengthInRange) fit without a wrapper.
template <class T>
using FieldCheck = bool (*)(std::conditional_t<std::is_scalar_v<T>, T, const T&>);

template <class Impl, class T, bool kFiled>
struct Field {
    static constexpr bool filed = kFiled;
    const char* key;
    T Impl::*member;
    // Refuses a record whose value no setter would take; null takes any.
    FieldCheck<T> usable;
};

// A field the document carries, in the record at its place in the list.
template <class Impl, class T>
constexpr Field<Impl, T, true> filed(const char* key, T Impl::*member, FieldCheck<T> usable = nullptr)
{
    return {key, member, usable};
}

// A field only undo records: state that a rebuild makes again.
template <class Impl, class T>
constexpr Field<Impl, T, false> unfiled(const char* key, T Impl::*member)
{
    return {key, member, nullptr};
}

// An encoded name list is filed as one TopoNames value, an enumeration as its
// underlying integer; everything else as itself.
template <class T>
void writeValue(xjdb::OutFiler& filer, const T& value)
{
    if constexpr (std::is_same_v<T, std::vector<uint32_t>>)
        filer << xjdb::TopoNames(value);
    else if constexpr (std::is_enum_v<T>)
        filer << static_cast<std::underlying_type_t<T>>(value);
    else
        filer << value;
}

template <class T>
void readValue(xjdb::InFiler& filer, T& value)
{
    if constexpr (std::is_same_v<T, std::vector<uint32_t>>) {
        filer >> xjdb::TopoNames(value);
    } else if constexpr (std::is_enum_v<T>) {
        std::underlying_type_t<T> raw{};
        filer >> raw;
        value = static_cast<T>(raw);
    } else {
        filer >> value;
    }
}

// The std::any holds exactly the member's type, which is what a setter of the
// same key casts it back to.
template <class Base, class Impl, class Table>
void getFieldValue(const Impl& impl, const Table& table, const std::string& key, std::any& value)
{
    const bool found = std::apply(
        [&](const auto&... field) { return ((key == field.key ? (value = impl.*field.member, true) : false) || ...); },
        table);
    if (!found)
        impl.Base::getFieldValue(key, value);
}

// std::bad_any_cast for a value of another type.
template <class Base, class Impl, class Table>
void setFieldValue(Impl& impl, const Table& table, const std::string& key, const std::any& value)
{
    const bool found = std::apply(
        [&](const auto&... field) {
            return ((key == field.key
                         ? (impl.*field.member = std::any_cast<std::remove_reference_t<decltype(impl.*field.member)>>(
                                value),
                            true)
                         : false) ||
                    ...);
        },
        table);
    if (!found)
        impl.Base::setFieldValue(key, value);
}

// The base's record, then the filed fields in list order.
template <class Base, class Impl, class Table>
xj::ErrorStatus writeFields(const Impl& impl, const Table& table, xjdb::OutFiler& filer)
{
    const xj::ErrorStatus status = impl.Base::xjOut(filer);
    if (status != xjdb::kOk)
        return status;
    std::apply(
        [&](const auto&... field) {
            const auto write = [&](const auto& f) {
                if constexpr (std::decay_t<decltype(f)>::filed)
                    writeValue(filer, impl.*f.member);
            };
            (write(field), ...);
        },
        table);
    return xjdb::kOk;
}

// The base's record, then the filed fields in list order; every field is read
// before any is checked, and one that fails its check refuses the record.
template <class Base, class Impl, class Table>
xj::ErrorStatus readFields(Impl& impl, const Table& table, xjdb::InFiler& filer)
{
    const xj::ErrorStatus status = impl.Base::xjIn(filer);
    if (status != xjdb::kOk)
        return status;
    return std::apply(
        [&](const auto&... field) {
            const auto read = [&](const auto& f) {
                if constexpr (std::decay_t<decltype(f)>::filed)
                    readValue(filer, impl.*f.member);
            };
            (read(field), ...);
            const auto usable = [&](const auto& f) { return !f.usable || f.usable(impl.*f.member); };
            return (usable(field) && ...) ? xjdb::kOk : xjdb::kBadDocument;
        },
        table);
}

}  // namespace xj3d::detail
