/*
 * Carries one value of a fixed kind behind a common base, so an editor can pass it on without
 * knowing the concrete class. Each subclass overrides getType(), clone(), one accessor and one
 * setter, and inherits the base answers for the other kinds. Callers check the kind, or the
 * setter's result, before relying on a value, because the accessors themselves report no mismatch.
 */
#pragma once

#include <xjdb/ElementId.h>
#include <xjdb/Export.h>

#include <memory>
#include <string>

namespace xjdb {

// Typed value exchanged between elements and the property editor. The five
// kinds never convert into each other: an accessor or setter of another
// kind keeps the base behaviour (0, 0.0, true, "", null id; setters false).
class XJDB_API ParameterValue {
public:
    enum Type { kInteger = 0, kDouble = 1, kBoolean = 2, kString = 3, kElementId = 4 };

    ParameterValue() = default;
    ParameterValue(const ParameterValue&) = default;
    ParameterValue(ParameterValue&&) = default;
    // The base has no data members, so assigning through base references changes neither the kind
    // nor the value of the target. Use clone() to copy a value of unknown kind.
    ParameterValue& operator=(const ParameterValue&) = default;
    ParameterValue& operator=(ParameterValue&&) = default;
    // Virtual because the unique_ptr factories hand out subclasses that are destroyed through a
    // base pointer.
    virtual ~ParameterValue();

    virtual int getType() const = 0;
    // The result is a new heap object of the same concrete class, which the caller must delete.
    virtual ParameterValue* clone() const = 0;
    virtual int asInteger() const { return 0; }
    virtual double asDouble() const { return 0.0; }
    // True can merely mean another kind: an IntegerParameterValue holding 0 answers true here, so
    // test isBoolean() first.
    virtual bool asBoolean() const { return true; }
    virtual std::string asString() const { return std::string(); }
    virtual ElementId asElementId() const { return ElementId(); }
    virtual bool setValue(const ElementId&) { return false; }
    virtual bool setValue(const std::string&) { return false; }
    virtual bool setValue(bool) { return false; }
    virtual bool setValue(double) { return false; }
    // A short promotes to int and a float to double, but a long converts equally well to int,
    // double and bool, so passing one is ambiguous and needs a cast.
    virtual bool setValue(int) { return false; }

    bool isInteger() const { return getType() == kInteger; }
    bool isDouble() const { return getType() == kDouble; }
    bool isBoolean() const { return getType() == kBoolean; }
    bool isString() const { return getType() == kString; }
    bool isElementId() const { return getType() == kElementId; }

    bool isEqual(const ParameterValue& other) const;

    static ParameterValue* createInteger(int value);
    static ParameterValue* createDouble(double value);
    static ParameterValue* createBoolean(bool value);
    static ParameterValue* createString(const std::string& value);
    static ParameterValue* createElementId(const ElementId& value);
    static std::unique_ptr<ParameterValue> createIntegerUPtr(int value);
    static std::unique_ptr<ParameterValue> createDoubleUPtr(double value);
    static std::unique_ptr<ParameterValue> createBooleanUPtr(bool value);
    static std::unique_ptr<ParameterValue> createStringUPtr(const std::string& value);
    static std::unique_ptr<ParameterValue> createElementIdUPtr(const ElementId& value);

    // Without this, setValue("text") would pick setValue(bool).
    bool setValue(const char*) = delete;
};

class XJDB_API IntegerParameterValue : public ParameterValue {
public:
    explicit IntegerParameterValue(int value = 0) : _value(value) {}
    int getType() const override { return kInteger; }
    ParameterValue* clone() const override { return new IntegerParameterValue(_value); }
    int asInteger() const override { return _value; }
    using ParameterValue::setValue;
    // The using declaration keeps the base overloads visible beside this one. With it,
    // setValue(2.5) picks the double overload and returns false; without it, 2.5 would be narrowed
    // to 2, stored and reported as a success.
    bool setValue(int value) override { _value = value; return true; }

private:
    int _value;
};

class XJDB_API DoubleParameterValue : public ParameterValue {
public:
    explicit DoubleParameterValue(double value = 0.0) : _value(value) {}
    int getType() const override { return kDouble; }
    ParameterValue* clone() const override { return new DoubleParameterValue(_value); }
    double asDouble() const override { return _value; }
    using ParameterValue::setValue;
    // An integer literal does not reach this overload: setValue(3) picks the int one, returns
    // false and leaves the old value, while setValue(3.0) stores it. True means that the kind
    // matched, not that the number passed a range check.
    bool setValue(double value) override { _value = value; return true; }

private:
    double _value;
};

class XJDB_API BooleanParameterValue : public ParameterValue {
public:
    // The default is false, although asBoolean() on the other kinds answers true.
    explicit BooleanParameterValue(bool value = false) : _value(value) {}
    int getType() const override { return kBoolean; }
    ParameterValue* clone() const override { return new BooleanParameterValue(_value); }
    bool asBoolean() const override { return _value; }
    using ParameterValue::setValue;
    bool setValue(bool value) override { _value = value; return true; }

private:
    bool _value;
};

class XJDB_API StringParameterValue : public ParameterValue {
public:
    // Taken by value and moved, so a temporary string is not copied a second time.
    explicit StringParameterValue(std::string value = std::string()) : _value(std::move(value)) {}
    int getType() const override { return kString; }
    ParameterValue* clone() const override { return new StringParameterValue(_value); }
    std::string asString() const override { return _value; }
    using ParameterValue::setValue;
    // A literal must be wrapped in std::string, since the deleted const char* overload is
    // inherited too.
    bool setValue(const std::string& value) override { _value = value; return true; }

private:
    std::string _value;
};

class XJDB_API ElementIdParameterValue : public ParameterValue {
public:
    explicit ElementIdParameterValue(const ElementId& value = ElementId()) : _value(value) {}
    int getType() const override { return kElementId; }
    ParameterValue* clone() const override { return new ElementIdParameterValue(_value); }
    ElementId asElementId() const override { return _value; }
    using ParameterValue::setValue;
    // The null id is stored like any other and returns true, so a null from asElementId() tells a
    // null reference from a wrong kind only together with isElementId().
    bool setValue(const ElementId& value) override { _value = value; return true; }

private:
    ElementId _value;
};

}  // namespace xjdb
