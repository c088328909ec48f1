#pragma once

#include <xj/ErrorStatus.h>

// Runs a kernel create that hands out its new element as a T* and hands it
// out as the base class the caller keeps (an element, a primitive).
template <class T, class Base, class Create>
xj::ErrorStatus createElement(Base*& made, Create&& create)
{
    T* result = nullptr;
    const xj::ErrorStatus status = create(result);
    made = result;
    return status;
}
