// What the system opener may be asked to open on behalf of the page.
#pragma once

#include <string_view>

namespace host {

/// True for http, https, mailto and tel URLs (scheme compared without regard to case) that contain
/// no control characters or white space.
bool is_external_url(std::string_view url);

}  // namespace host
