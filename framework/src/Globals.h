#pragma once

namespace xjap {
class ApplicationIF;
}

namespace xjap::detail {

// The application object xjapInitialize was given; null before.
ApplicationIF* application();

}  // namespace xjap::detail
