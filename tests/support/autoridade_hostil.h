#pragma once
// A hostile (or merely broken) tax authority for the tests: a real HTTPS server on loopback with
// the test PKI (server certificate for 127.0.0.1, client certificates required from the test
// CA), answering each service with the canned SOAP bodies a test gives it. The answers may hold
// placeholders filled from the request ({chave}, {digVal}, {nSeqEvento}), so that a test can
// answer about the very document sent, or about another one on purpose. Header-only so that any
// suite can use it (link it with cpp-httplib, OpenSSL and zlib).
#include <httplib.h>
#include <zlib.h>

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/base64.h"
#include "support/pki.h"

namespace zvtest {

class AutoridadeHostil {
 public:
  // Services by the last part of their path.
  static constexpr const char* kRecepcao = "CTeRecepcaoSincV4";
  static constexpr const char* kConsulta = "CTeConsultaV4";
  static constexpr const char* kStatus = "CTeStatusServicoV4";
  static constexpr const char* kEvento = "CTeRecepcaoEventoV4";

  // What the last request of a service carried, read from its message.
  struct Pedido {
    std::string caminho;
    std::string mensagem;  // the XML sent (the CT-e itself for the reception)
    std::string chave;
    std::string digVal;  // DigestValue of the CT-e sent (reception only)
    std::string nSeqEvento;
  };

  AutoridadeHostil() {
    const PkiTeste& pki = Pki();
    servidor_ = std::make_unique<httplib::SSLServer>(
        pki.servidorCert.c_str(), pki.servidorChave.c_str(), pki.caBundle.c_str());
    if (!servidor_->is_valid()) throw std::runtime_error("hostile authority: TLS setup failed");
    servidor_->Post(
        ".*", [this](const httplib::Request& req, httplib::Response& res) { Atender(req, res); });
    porta_ = servidor_->bind_to_any_port("127.0.0.1");
    if (porta_ <= 0) throw std::runtime_error("hostile authority: cannot listen");
    thread_ = std::thread([this] { servidor_->listen_after_bind(); });
    while (!servidor_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ~AutoridadeHostil() {
    servidor_->stop();
    thread_.join();
  }
  AutoridadeHostil(const AutoridadeHostil&) = delete;
  AutoridadeHostil& operator=(const AutoridadeHostil&) = delete;

  std::string Url() const { return "https://127.0.0.1:" + std::to_string(porta_); }

  // The HTTP bodies of the next requests to a service, one per request; the last one repeats.
  void Responder(const std::string& servico, std::vector<std::string> corpos) {
    std::lock_guard<std::mutex> trava(mutex_);
    respostas_[servico] = std::move(corpos);
    usadas_[servico] = 0;
  }
  // Forgets every answer and request.
  void Limpar() {
    std::lock_guard<std::mutex> trava(mutex_);
    respostas_.clear();
    usadas_.clear();
    pedidos_.clear();
  }
  // The requests a service received, in order.
  std::vector<Pedido> Pedidos(const std::string& servico) {
    std::lock_guard<std::mutex> trava(mutex_);
    return pedidos_[servico];
  }

  // A SOAP 1.2 envelope around a result element of a service's namespace holding `miolo`.
  static std::string Envelope(const std::string& servico, const std::string& elementoResultado,
                              const std::string& miolo) {
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope "
           "xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><" +
           elementoResultado + " xmlns=\"http://www.portalfiscal.inf.br/cte/wsdl/" + servico +
           "\">" + miolo + "</" + elementoResultado + "></soap:Body></soap:Envelope>";
  }

 private:
  static std::string Primeiro(const std::string& texto, const std::string& padrao) {
    std::smatch m;
    return std::regex_search(texto, m, std::regex(padrao)) ? m[1].str() : std::string();
  }

  static std::string Inflar(const std::string& gzip) {
    z_stream z{};
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return {};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gzip.data()));
    z.avail_in = static_cast<uInt>(gzip.size());
    std::string saida;
    char bloco[16384];
    int rc = Z_OK;
    while (rc == Z_OK) {
      z.next_out = reinterpret_cast<Bytef*>(bloco);
      z.avail_out = sizeof bloco;
      rc = inflate(&z, Z_NO_FLUSH);
      saida.append(bloco, sizeof bloco - z.avail_out);
    }
    inflateEnd(&z);
    return saida;
  }

  static Pedido Ler(const std::string& caminho, const std::string& corpo) {
    Pedido p;
    p.caminho = caminho;
    p.mensagem = Primeiro(corpo, "<cteDadosMsg[^>]*>([\\s\\S]*)</cteDadosMsg>");
    if (caminho.find(kRecepcao) != std::string::npos)
      p.mensagem = Inflar(zv::DecodificarBase64(p.mensagem));
    p.chave = Primeiro(p.mensagem, "Id=\"CTe([0-9]{44})\"");
    if (p.chave.empty()) p.chave = Primeiro(p.mensagem, "<chCTe>([0-9]{44})</chCTe>");
    p.digVal = Primeiro(p.mensagem, "<DigestValue>([^<]*)</DigestValue>");
    p.nSeqEvento = Primeiro(p.mensagem, "<nSeqEvento>([0-9]+)</nSeqEvento>");
    return p;
  }

  static std::string Preencher(std::string texto, const Pedido& p) {
    for (const auto& [marca, valor] : {std::pair<std::string, std::string>{"{chave}", p.chave},
                                       {"{digVal}", p.digVal},
                                       {"{nSeqEvento}", p.nSeqEvento}}) {
      for (std::size_t i = texto.find(marca); i != std::string::npos; i = texto.find(marca, i))
        texto.replace(i, marca.size(), valor);
    }
    return texto;
  }

  void Atender(const httplib::Request& req, httplib::Response& res) {
    std::string servico = req.path.substr(req.path.rfind('/') + 1);
    servico = servico.substr(0, servico.find('.'));
    const Pedido pedido = Ler(req.path, req.body);
    std::string corpo;
    {
      std::lock_guard<std::mutex> trava(mutex_);
      pedidos_[servico].push_back(pedido);
      const auto r = respostas_.find(servico);
      if (r != respostas_.end() && !r->second.empty()) {
        std::size_t& usadas = usadas_[servico];
        corpo = r->second[std::min(usadas, r->second.size() - 1)];
        ++usadas;
      }
    }
    if (corpo.empty()) {
      res.status = 404;
      return;
    }
    res.set_content(Preencher(corpo, pedido), "application/soap+xml; charset=utf-8");
  }

  std::unique_ptr<httplib::SSLServer> servidor_;
  int porta_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::map<std::string, std::vector<std::string>> respostas_;
  std::map<std::string, std::size_t> usadas_;
  std::map<std::string, std::vector<Pedido>> pedidos_;
};

}  // namespace zvtest
