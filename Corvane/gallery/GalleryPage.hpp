#pragma once

#include <string>

namespace corvane::gallery {

// The gallery's one page: HTML with its script and styles, talking to the server's /api routes.
const std::string& galleryPageHTML();

}  // namespace corvane::gallery
