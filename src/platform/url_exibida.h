#pragma once
// URLs as they may be shown (result line, log, console): without the user information that a
// setting may carry ("http://user:password@proxy:3128").
#include <string>

namespace zv {

// The URL without the "user:password@" part of its authority; any other text unchanged.
std::string UrlExibida(const std::string& url);

}  // namespace zv
