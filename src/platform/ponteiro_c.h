#pragma once
// Ownership of the C libraries' handles: PonteiroC<BIO, BIO_free> is a std::unique_ptr that
// frees its handle with the library's own function. The OpenSSL handles used across the program
// are named here once; other libraries' handles are named beside their one user.
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pkcs12.h>
#include <openssl/x509.h>

#include <memory>

namespace zv {

template <auto Liberar>
struct LiberarCom {
  template <class T>
  void operator()(T* p) const {
    Liberar(p);
  }
};

template <class T, auto Liberar>
using PonteiroC = std::unique_ptr<T, LiberarCom<Liberar>>;

using BioPtr = PonteiroC<BIO, BIO_free>;
using X509Ptr = PonteiroC<X509, X509_free>;
using ChavePtr = PonteiroC<EVP_PKEY, EVP_PKEY_free>;
using Pkcs12Ptr = PonteiroC<PKCS12, PKCS12_free>;
using X509StorePtr = PonteiroC<X509_STORE, X509_STORE_free>;
using X509StoreCtxPtr = PonteiroC<X509_STORE_CTX, X509_STORE_CTX_free>;

}  // namespace zv
