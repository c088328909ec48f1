#pragma once

namespace mu {
class Parser;
}

// The constants every expression typed by a user may name, in each
// spelling: "PI", "pi", "Pi" and "pI" for pi, "e" and "E" for Euler's
// number. muparser's own constants and functions stay available.
void defineExpressionConstants(mu::Parser& parser);
