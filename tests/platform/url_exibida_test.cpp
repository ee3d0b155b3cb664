#include "platform/url_exibida.h"

#include <gtest/gtest.h>

TEST(UrlExibida, SemUsuarioNemSenha) {
  const struct {
    const char *url, *exibida;
  } casos[] = {
      {"http://usuario:senha@proxy.local:3128", "http://proxy.local:3128"},
      {"https://u:p@a@host/ws/x?y=1", "https://host/ws/x?y=1"},
      {"usuario:senha@proxy.local", "proxy.local"},
      {"https://cte.svrs.rs.gov.br/ws/a@b", "https://cte.svrs.rs.gov.br/ws/a@b"},
      {"proxy.local", "proxy.local"},
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(zv::UrlExibida(c.url), c.exibida) << c.url;
}
