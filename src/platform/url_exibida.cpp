#include "platform/url_exibida.h"

namespace zv {

std::string UrlExibida(const std::string& url) {
  const std::size_t esquema = url.find("://");
  const std::size_t inicio = esquema == std::string::npos ? 0 : esquema + 3;
  const std::size_t fim = url.find_first_of("/?#", inicio);
  const std::size_t arroba = url.rfind('@', fim == std::string::npos ? url.size() - 1 : fim - 1);
  if (arroba == std::string::npos || arroba < inicio || url.empty()) return url;
  return url.substr(0, inicio) + url.substr(arroba + 1);
}

}  // namespace zv
