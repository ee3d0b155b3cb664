#pragma once
// The XML-DSig library (xmlsec over OpenSSL), started once per process on first use, and its
// handles.
#include <xmlsec/keys.h>
#include <xmlsec/keysmngr.h>
#include <xmlsec/xmldsig.h>

#include <string>

#include "platform/ponteiro_c.h"

namespace zv {

// The library's handles, each freed by its own function.
using ChaveXmlSec = PonteiroC<xmlSecKey, xmlSecKeyDestroy>;
using DadoChave = PonteiroC<xmlSecKeyData, xmlSecKeyDataDestroy>;
using ContextoDSig = PonteiroC<xmlSecDSigCtx, xmlSecDSigCtxDestroy>;
using GerenciadorChaves = PonteiroC<xmlSecKeysMngr, xmlSecKeysMngrDestroy>;

// Starts libxml2 and xmlsec once; later calls return at once. Raises zv::Erro when the library
// cannot start. Base64 values come out on one line (no line size limit in practice).
void IniciarXmlSec();
// The last error xmlsec reported on this thread (it never prints them), and a way to clear it.
std::string UltimoErroXmlSec();
void LimparErroXmlSec();

}  // namespace zv
