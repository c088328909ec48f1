#pragma once

namespace xj {

// Status code returned by nearly every fallible operation; 0 is success.
// Codes are grouped by area: database, transactions, arguments and
// parameters below 300, document files 300-303, commands 401-404,
// environments 430, kernel modelling 101 and 1001-1702, imported files
// 700-704, text 5000-5002.
using ErrorStatus = int;

constexpr ErrorStatus eOk = 0;

}  // namespace xj
