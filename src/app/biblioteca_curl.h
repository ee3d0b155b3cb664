#pragma once
// libcurl for the e-mail sender, loaded the first time a message is sent: the commands that send
// no e-mail (an emission without recipients, queries, prints) never load it nor the dozens of
// libraries it brings along, and their start is that much lighter.
#include <curl/curl.h>

#include "platform/ponteiro_c.h"

namespace zv {

struct TBibliotecaCurl {
  decltype(&curl_global_init) global_init;
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
  decltype(&curl_mime_init) mime_init;
  decltype(&curl_mime_free) mime_free;
  decltype(&curl_mime_addpart) mime_addpart;
  decltype(&curl_mime_data) mime_data;
  decltype(&curl_mime_type) mime_type;
  decltype(&curl_mime_encoder) mime_encoder;
  decltype(&curl_mime_filename) mime_filename;
  decltype(&curl_mime_filedata) mime_filedata;
};

// Loaded once per process and kept; raises zv::Erro naming the library when it cannot be.
const TBibliotecaCurl& Curl();

// libcurl's handles, each freed by its own function of the loaded library.
inline void LiberarCurl(CURL* c) {
  Curl().easy_cleanup(c);
}
inline void LiberarListaCurl(curl_slist* l) {
  Curl().slist_free_all(l);
}
inline void LiberarMimeCurl(curl_mime* m) {
  Curl().mime_free(m);
}
using CurlPtr = PonteiroC<CURL, LiberarCurl>;
using ListaCurl = PonteiroC<curl_slist, LiberarListaCurl>;
using MimeCurl = PonteiroC<curl_mime, LiberarMimeCurl>;

}  // namespace zv
