#pragma once
// The TLS of every connection the program opens (the authorities' web services and the mail
// server), in one place: TLS 1.2 or newer, the server verified, name included, against the
// system's authorities plus an optional extra bundle, and an optional client certificate held in
// memory.
#include <curl/curl.h>

#include <string>

#include "platform/ponteiro_c.h"
#include "security/certificado.h"

namespace zv {

// libcurl's handles, each freed by its own function.
using CurlPtr = PonteiroC<CURL, curl_easy_cleanup>;
using ListaCurl = PonteiroC<curl_slist, curl_slist_free_all>;
using MimeCurl = PonteiroC<curl_mime, curl_mime_free>;

struct TTlsCliente {
  std::string arquivoCA;       // extra trusted CA bundle (PEM); empty: the system's only
  CertificadoPtr certificado;  // client certificate with its key; null: none
};

// Sets the transfer's TLS options. `tls` is read while the transfer runs: it must outlive it.
void ConfigurarTls(CURL* curl, const TTlsCliente& tls);

}  // namespace zv
