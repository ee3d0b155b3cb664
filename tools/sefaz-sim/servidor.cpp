#include "servidor.h"

#include <httplib.h>
#include <openssl/err.h>
#include <sys/socket.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "certificado_cliente.h"
#include "conexoes.h"
#include "platform/erro.h"
#include "platform/texto.h"
#include "prazos_leitura.h"
#include "respostas.h"

namespace zv::sim {

namespace {

// Room for the largest message the manual allows (512 KB) once in Base64 and an envelope.
constexpr std::size_t kLimiteCorpo = 2 * 1024 * 1024;
// Connections served at once; a stalled one holds only its own thread until its deadline.
constexpr std::size_t kConexoesSimultaneas = 512;

// A body above the limit is refused from its declared length, before any of it is read; a body
// without a length (chunked) is refused too, as its size would only be known once read.
int RecusaDoCorpo(const httplib::Request& req) {
  if (req.method != "POST") return 0;
  const std::string declarado = req.get_header_value("Content-Length");
  if (declarado.empty()) return 411;
  unsigned long long tamanho = 0;
  const char* fim = declarado.data() + declarado.size();
  const auto r = std::from_chars(declarado.data(), fim, tamanho);
  if (r.ec != std::errc() || r.ptr != fim) return 400;
  return tamanho > kLimiteCorpo ? 413 : 0;
}

bool PrepararTls(SSL_CTX& ctx, const OpcoesSimulador& o, std::string& erro) {
  SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION);
  if (SSL_CTX_use_certificate_chain_file(&ctx, o.certificado.c_str()) != 1) {
    erro = "Não foi possível carregar o certificado do servidor: " + o.certificado;
  } else if (SSL_CTX_use_PrivateKey_file(&ctx, o.chave.c_str(), SSL_FILETYPE_PEM) != 1 ||
             SSL_CTX_check_private_key(&ctx) != 1) {
    erro = "Não foi possível carregar a chave do servidor: " + o.chave;
  } else if (SSL_CTX_load_verify_locations(&ctx, o.caClientes.c_str(), nullptr) != 1) {
    erro = "Não foi possível carregar a CA dos clientes: " + o.caClientes;
  } else {
    SSL_CTX_set_client_CA_list(&ctx, SSL_load_client_CA_file(o.caClientes.c_str()));
    // No certificate, or one the CA did not issue, ends the handshake.
    SSL_CTX_set_verify(&ctx, SSL_VERIFY_PEER | SSL_VERIFY_FAIL_IF_NO_PEER_CERT, nullptr);
    return true;
  }
  ERR_clear_error();
  return false;
}

// Declared UTF-8 but sent as ISO-8859-1; the comment makes sure some byte is not UTF-8 even when
// the answer itself is plain ASCII.
std::string EmLatin1(const std::string& corpo) {
  const std::string declaracao = "?>";
  std::string texto = corpo;
  const auto fim = texto.find(declaracao);
  texto.insert(fim == std::string::npos ? 0 : fim + declaracao.size(),
               "<!-- codificação ISO-8859-1 -->");
  return Utf8ParaCp1252(texto);
}

}  // namespace

struct ServidorSimulado::Implementacao {
  Implementacao(const OpcoesSimulador& o, Autorizador& a, PlanoDeFalhas& f)
      : opcoes(o), autorizador(a), falhas(f), prazos(std::chrono::seconds(o.prazoLeitura)) {}

  const OpcoesSimulador& opcoes;
  Autorizador& autorizador;
  PlanoDeFalhas& falhas;
  std::string erroTls;
  PrazosDeLeitura prazos;  // outlives the server, whose connections it watches
  std::unique_ptr<httplib::SSLServer> servidor;
  std::mutex atendimento;  // the authority answers one request at a time

  // Headers read: refuses a body it will not read, else gives the client time for the body.
  httplib::Server::HandlerResponse AntesDoCorpo(const httplib::Request& req,
                                                httplib::Response& res) {
    const int recusa = RecusaDoCorpo(req);
    if (recusa == 0) {
      prazos.Renovar(req.ssl);
      return httplib::Server::HandlerResponse::Unhandled;
    }
    res.status = recusa;
    res.set_header("Connection", "close");
    res.set_content(recusa == 413
                        ? "Corpo acima do limite de " + std::to_string(kLimiteCorpo) + " bytes"
                    : recusa == 411 ? std::string("Informe o tamanho do corpo (Content-Length)")
                                    : std::string("Content-Length inválido"),
                    "text/plain; charset=utf-8");
    prazos.EncerrarAposResposta(req.ssl);
    return httplib::Server::HandlerResponse::Handled;
  }

  void Atender(const httplib::Request& req, httplib::Response& res) {
    prazos.Suspender(req.ssl);
    Requisicao r;
    r.destino = DestinoDoCaminho(req.path);
    if (r.destino.servico == Servico::Nenhum) {
      res.status = 404;
      res.set_content("Serviço inexistente: " + req.path, "text/plain; charset=utf-8");
      return;
    }
    const AcaoFalha acao = falhas.ParaRequisicao(r.destino.servico);
    if (acao.atrasoMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(acao.atrasoMs));
    if (acao.desconectar) {
      // Both directions closed under the server's feet: the client gets no answer at all.
      if (req.ssl) ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
      return;
    }
    Resposta resposta;
    if (acao.http500) {
      resposta.status = 500;
      resposta.tipoConteudo = "application/soap+xml; charset=utf-8";
      resposta.corpo = EnvelopeFalha(r.destino.servico, "Falha interna simulada", false);
    } else {
      r.tipoConteudo = req.get_header_value("Content-Type");
      r.acaoSoap = req.get_header_value("SOAPAction");
      r.corpo = req.body;
      r.cnpjCliente = CnpjDoCliente(req.ssl);
      r.rejeicaoForcada = acao.rejeitar;
      std::lock_guard<std::mutex> trava(atendimento);
      resposta = autorizador.Atender(r);
    }
    if (resposta.semResposta) {
      if (req.ssl) ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
      return;
    }
    res.status = resposta.status;
    res.set_content(acao.latin1 ? EmLatin1(resposta.corpo) : resposta.corpo, resposta.tipoConteudo);
  }
};

ServidorSimulado::ServidorSimulado(const OpcoesSimulador& opcoes, Autorizador& autorizador,
                                   PlanoDeFalhas& falhas)
    : impl_(std::make_unique<Implementacao>(opcoes, autorizador, falhas)) {}

ServidorSimulado::~ServidorSimulado() = default;

int ServidorSimulado::Abrir() {
  Implementacao& i = *impl_;
  i.servidor = std::make_unique<httplib::SSLServer>([&i](SSL_CTX& ctx) {
    if (!PrepararTls(ctx, i.opcoes, i.erroTls)) return false;
    i.prazos.Instalar(ctx);
    return true;
  });
  if (!i.servidor->is_valid()) throw Erro(i.erroTls.empty() ? "Falha no TLS" : i.erroTls);
  i.servidor->set_payload_max_length(kLimiteCorpo);
  // The answer goes out as two writes (headers, body): with Nagle on, the body waits for the
  // client's delayed ACK, some 40 ms on every exchange.
  i.servidor->set_tcp_nodelay(true);
  // The read deadline alone decides how long a client may stay silent, before its request line
  // as inside it: the library's own shorter waits would end stalled clients sooner than promised.
  i.servidor->set_keep_alive_timeout(i.opcoes.prazoLeitura);
  i.servidor->set_read_timeout(i.opcoes.prazoLeitura);
  i.servidor->new_task_queue = [] { return new ThreadPorConexao(kConexoesSimultaneas); };
  i.servidor->set_pre_routing_handler([&i](const httplib::Request& req, httplib::Response& res) {
    return i.AntesDoCorpo(req, res);
  });
  // The answer went out: the next request on the connection has its own deadline.
  i.servidor->set_logger([&i](const httplib::Request& req, const httplib::Response&) {
    i.prazos.RespostaEnviada(req.ssl);
  });
  i.servidor->Post(
      ".*", [&i](const httplib::Request& req, httplib::Response& res) { i.Atender(req, res); });
  i.servidor->set_exception_handler(
      [](const httplib::Request& req, httplib::Response& res, std::exception_ptr ep) {
        std::string motivo = "Erro interno";
        try {
          std::rethrow_exception(ep);
        } catch (const std::exception& e) {
          motivo = e.what();
        } catch (...) {
        }
        std::fprintf(stderr, "zevuvar-sefaz: %s: %s\n", req.path.c_str(), motivo.c_str());
        res.status = 500;
        res.set_content(EnvelopeFalha(DestinoDoCaminho(req.path).servico, motivo, false),
                        "application/soap+xml; charset=utf-8");
      });
  // The library's default also sets SO_REUSEPORT, which lets a second simulator listen on the
  // same port and take half of the connections: only SO_REUSEADDR (quick restarts) is kept.
  i.servidor->set_socket_options([](socket_t sock) {
    int sim = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
  });
  const std::string host = "127.0.0.1";
  const int porta = i.opcoes.porta == 0
                        ? i.servidor->bind_to_any_port(host)
                        : (i.servidor->bind_to_port(host, i.opcoes.porta) ? i.opcoes.porta : -1);
  if (porta <= 0) {
    throw Erro("Não foi possível escutar em 127.0.0.1:" + std::to_string(i.opcoes.porta) +
               " (porta em uso por outro programa?)");
  }
  return porta;
}

void ServidorSimulado::Servir() {
  impl_->servidor->listen_after_bind();
}

void ServidorSimulado::Parar() {
  if (impl_->servidor) impl_->servidor->stop();
}

}  // namespace zv::sim
