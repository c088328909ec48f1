#pragma once

// The parse-and-check of the number and expression fields of the property
// editor and of the dialogs, without widgets or message boxes (QtCore and
// muparser only): each returns the value or the message the field shows.

#include <xjge/Vector2.h>

#include <QString>

#include <memory>
#include <vector>

namespace xjdb {
class ParameterValue;
}

// A number as the dialogs show it: 'g' format, 6 significant digits.
QString dialogNumberText(double value);

// The field's text as a number; false for text that is no number and for a
// number that is not finite ("nan", "inf"), which no bound test may see.
bool toFiniteDouble(const QString& text, double& value);

// The value of an expression such as "2*pi" (muparser's functions and the
// constants pi and e), or the parser's message. The value may be non-finite
// (1/0, sqrt(-1)): the caller decides what to do with that.
struct ExpressionValue {
    bool ok = false;
    double value = 0.0;
    // The parser's message when it refused the text; empty for any other
    // failure.
    QString message;
};
ExpressionValue evaluateExpressionText(const QString& text);

// Text typed into a property field holding a value of the type of `kind`
// (integer, double, string or element id). Numbers may be typed as "=" and
// an expression. Refused text gives no value and, where the field tells why,
// a message: the parser's, or "Invalid parameter value." for a result that is
// not finite or out of an integer's range.
struct ParsedParameter {
    std::unique_ptr<xjdb::ParameterValue> value;
    QString message;
};
ParsedParameter parseParameterText(const xjdb::ParameterValue& kind, const QString& input);

// The samples of the equation spline: x(t) and y(t) at `count` equally spaced
// values of t from the smaller to the greater of t1 and t2, both ends
// included. On refused input no points, the field at fault (if any), and the
// message and its kind.
struct EquationSamples {
    enum class Field { None, X, Y, T1, T2 };
    enum class Kind {
        None,
        Critical,
        Warning,
        // The generic "enter a number" warning of the dialogs.
        InputNumber,
    };
    bool ok = false;
    std::vector<xjge::Vector2> points;
    Field field = Field::None;
    Kind kind = Kind::None;
    QString message;
};
EquationSamples sampleEquation(const QString& x, const QString& y, const QString& t1, const QString& t2, int count,
                               int minCount, int maxCount);
