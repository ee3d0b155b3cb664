/*
 * Builds XML text element by element and collects validation alerts instead of stopping.
 * GravarGrupo opens and closes groups and tracks the open-tag path and the indentation level.
 * GravarCampo formats a value by kind, measures it against the size limits, reports through
 * IncluirAlerta and then appends the element. Every append passes through Acrescentar, so
 * SomenteValidar suppresses all output while alerts still accumulate.
 */
#include "document/gerador.h"

#include <algorithm>
#include <cmath>

#include "document/auxiliar.h"
#include "document/chave_acesso.h"
#include "platform/arquivos.h"
#include "platform/decimal_fixo.h"
#include "platform/texto.h"

namespace zv {

namespace {

constexpr int kPaisBrasil = 1058;
constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kConteudoInvalido = "Conteúdo inválido";

std::string DoisDigitos(int v) {
  return CompletarZeros(v, 2);
}

// A date that decodes to 1899-12-30 counts as no date, so such a date or date-time is treated as
// empty.
bool SemData(const PartesDataHora& p) {
  return p.ano == 1899 && p.mes == 12 && p.dia == 30;
}

std::string TextoData(const PartesDataHora& p) {
  return CompletarZeros(p.ano, 4) + "-" + DoisDigitos(p.mes) + "-" + DoisDigitos(p.dia);
}

std::string TextoHora(const PartesDataHora& p) {
  return DoisDigitos(p.hora) + ":" + DoisDigitos(p.minuto) + ":" + DoisDigitos(p.segundo);
}

int CasasDecimais(TTipoCampo tipo) {
  return tipo == tcDecimal2 ? 2 : tipo == tcDecimal3 ? 3 : 4;
}

// A value with more significant decimals than the element allows.
bool ExcedeCasas(double valor, int casas) {
  // Formats the value to six decimals and looks for a non-zero digit past the allowed places. For
  // example, 1.23456 with 2 places gives "1.234560", whose tail "4560" holds a 4, so it exceeds;
  // digits beyond the sixth are not seen.
  const std::string seis = DecimalFixo(valor, 6);
  const std::size_t ponto = seis.find('.');
  return seis.find_first_not_of('0', ponto + 1 + static_cast<std::size_t>(casas)) !=
         std::string::npos;
}

}  // namespace

void TGerador::Acrescentar(std::string_view elemento) {
  if (Opcoes.SomenteValidar) return;
  if (Opcoes.IdentarXML) {
    const int espacos = Opcoes.TamanhoIdentacao * Opcoes.Nivel;
    if (espacos > 0) ArquivoFormatoXML.append(static_cast<std::size_t>(espacos), ' ');
    ArquivoFormatoXML += elemento;
    ArquivoFormatoXML += "\r\n";
  } else {
    ArquivoFormatoXML += elemento;
  }
}

void TGerador::AcrescentarXml(std::string_view texto) {
  if (!Opcoes.SomenteValidar) ArquivoFormatoXML += texto;
}

void TGerador::GravarGrupo(std::string_view grupo, std::string_view id, bool identar) {
  IDNivel = Maiusculas(id);
  const bool fechando = ComecaCom(grupo, "/");
  if (!IniciaComAlgum(grupo, ignorados_)) {
    if (!fechando) {
      caminho_ += "<" + std::string(grupo) + ">";
    } else {
      const std::string nome(grupo.substr(1));
      // det groups are opened with attributes, so their exact start text is unknown here;
      // everything from the first "<det" to the end of the path is cut instead.
      if (ComecaCom(nome, "det")) {
        const std::size_t pos = caminho_.find("<det");
        if (pos != std::string::npos) caminho_.erase(pos);
      } else {
        // Removes the first matching start tag, which is the outer one when the same name is open
        // twice.
        caminho_ = SubstituirPrimeiro(std::move(caminho_), "<" + nome + ">", "");
      }
    }
  }
  // The level drops before a closing tag and rises after an opening one, so the closing tag lines
  // up with its opening tag and the contents sit one level deeper.
  if (fechando && identar) --Opcoes.Nivel;
  Acrescentar("<" + std::string(grupo) + ">");
  if (!fechando && identar) ++Opcoes.Nivel;
}

void TGerador::GravarCampo(TTipoCampo tipo, std::string_view idCampo, std::string_view tagCampo,
                           int minimo, int maximo, int ocorrencia, const TValorCampo& valor,
                           std::string_view descricao, std::string_view sufixo) {
  const std::string id = Trim(idCampo);
  const std::string tag = Trim(tagCampo);
  std::string texto;    // what the size checks measure
  std::string escrito;  // what is written: the text, plus the suffix of a date-time
  bool vazio = false;
  switch (tipo) {
    case tcTexto:
      texto = Trim(valor.Texto());
      vazio = texto.empty();
      break;
    case tcInteiro: {
      const std::int64_t v = valor.Inteiro64();
      texto = std::to_string(v);
      // A zero counts as empty only for an optional element, so a required zero is still written
      // as 0.
      vazio = v == 0 && ocorrencia == 0;
      // Fixed-width integers are left-padded with zeros and the rightmost maximo characters are
      // kept: 7 with minimo = maximo = 3 becomes "007".
      if (minimo == maximo) {
        texto = std::string(60, '0') + texto;
        const std::size_t manter =
            std::min(texto.size(), static_cast<std::size_t>(std::max(0, maximo)));
        texto = texto.substr(texto.size() - manter);
      }
      break;
    }
    case tcData:
    case tcDataHora: {
      const PartesDataHora p = DecodificarDataHora(valor.DataHora());
      vazio = SemData(p);
      texto = TextoData(p);
      if (tipo == tcDataHora) texto += "T" + TextoHora(p);
      if (vazio) texto.clear();
      break;
    }
    case tcHora:
      texto = TextoHora(DecodificarDataHora(valor.DataHora()));
      break;
    case tcDigitos:
      texto = Trim(valor.Texto());
      vazio = texto.empty();
      // Non-digits only raise an alert; the value is still written.
      if (!TodosDigitos(texto)) IncluirAlerta(id, tag, kConteudoInvalido, descricao);
      break;
    case tcDecimal2:
    case tcDecimal3:
    case tcDecimal4: {
      const int casas = CasasDecimais(tipo);
      const double v = valor.Numero();
      if (ExcedeCasas(v, casas))
        IncluirAlerta(id, tag,
                      "Numero máximo de casas decimais permitidas " + std::to_string(casas),
                      descricao);
      texto = DecimalFixo(v, casas);
      // With SuprimirDecimais, a whole value such as 5.0 is written as "5"; infinities and NaN
      // keep the fixed form.
      if (Opcoes.SuprimirDecimais && std::isfinite(v) && v == std::trunc(v))
        texto = DecimalFixo(v, 0);
      vazio = v == 0 && ocorrencia == 0;
      break;
    }
    default:
      break;
  }
  escrito = texto;
  if (tipo == tcDataHora && !vazio) escrito += sufixo;

  std::string alerta;
  const std::size_t tamanho = Utf8Tamanho(texto);
  if (ocorrencia == 1 && vazio && minimo > 0) alerta = kNenhumValor;
  // Too short is reported only when no other alert was set and the value has more than one
  // character. The maximum check runs last and overrides any earlier alert.
  if (minimo > 0 && tamanho < static_cast<std::size_t>(minimo) && alerta.empty() && tamanho > 1)
    alerta = "Tamanho menor que o mínimo permitido";
  if (tamanho > static_cast<std::size_t>(std::max(0, maximo)))
    alerta = "Tamanho maior que o máximo permitido";
  // A size alert on a non-empty value ends with the raw value in brackets.
  if (!alerta.empty() && alerta != kNenhumValor && !vazio) alerta += " [" + valor.Texto() + "]";
  // IncluirAlerta drops an empty message, so this call can be made unconditionally.
  IncluirAlerta(id, tag, alerta, descricao);

  if (ocorrencia == 1 && vazio) {
    Acrescentar(Opcoes.TagVaziaNoFormatoResumido ? "<" + tag + "/>"
                                                 : "<" + tag + "></" + tag + ">");
  } else if (ocorrencia == 1 || !vazio) {
    Acrescentar("<" + tag + ">" + TextoXml(escrito) + "</" + tag + ">");
  }
}

std::string TGerador::TextoXml(std::string_view texto) const {
  return Opcoes.ManterTexto ? EscaparXml(texto) : FiltrarTextoXml(Opcoes.RetirarEspacos, texto);
}

void TGerador::GravarCNPJCPF(std::string_view idCNPJ, std::string_view idCPF, int codigoPais,
                             std::string_view numero) {
  // Outside Brazil the element is required with both limits at 0, so the empty CNPJ is written and
  // raises no alert.
  if (codigoPais != kPaisBrasil) {
    GravarCampo(tcTexto, idCNPJ, "CNPJ", 0, 0, 1, "");
    return;
  }
  const std::string documento = NormalizarCNPJ(numero);
  // After NormalizarCNPJ, the length decides: 11 characters go out as CPF and 14 as CNPJ. Each is
  // followed by its check-digit test, which adds a separate alert on failure; any other length
  // writes nothing and records one alert.
  if (documento.size() == 11) {
    GravarCampo(tcDigitos, idCPF, "CPF", 11, 11, 1, documento);
    if (!ValidarCPF(documento)) IncluirAlerta(idCPF, "CPF", kConteudoInvalido, "CPF");
  } else if (documento.size() == 14) {
    GravarCampo(tcTexto, idCNPJ, "CNPJ", 14, 14, 1, documento);
    if (!ConferirCNPJ(documento)) IncluirAlerta(idCNPJ, "CNPJ", kConteudoInvalido, "CNPJ");
  } else {
    IncluirAlerta(std::string(idCNPJ) + "-" + std::string(idCPF), "CNPJ-CPF", kNenhumValor,
                  "CNPJ/CPF");
  }
}

void TGerador::GravarCNPJ(std::string_view id, std::string_view numero, bool obrigatorio,
                          int codigoPais) {
  if (codigoPais != kPaisBrasil) {
    GravarCampo(tcTexto, id, "CNPJ", 0, 0, 1, "");
    return;
  }
  const std::string cnpj = NormalizarCNPJ(numero);
  GravarCampo(tcTexto, id, "CNPJ", 14, 14, obrigatorio ? 1 : 0, cnpj, "CNPJ(MF)");
  if (!ConferirCNPJ(cnpj)) IncluirAlerta(id, "CNPJ", kConteudoInvalido, "CNPJ(MF)");
}

void TGerador::IncluirAlerta(std::string_view id, std::string_view tag, std::string_view mensagem,
                             std::string_view descricao) {
  if (Trim(mensagem).empty()) return;
  // Each placeholder of FormatoAlerta is replaced in turn, and %TAGNIVEL% takes the current
  // open-tag path.
  std::string linha = Opcoes.FormatoAlerta;
  linha = SubstituirTodos(std::move(linha), "%TAGNIVEL%", caminho_);
  linha = SubstituirTodos(std::move(linha), "%TAG%", tag);
  linha = SubstituirTodos(std::move(linha), "%ID%", id);
  linha = SubstituirTodos(std::move(linha), "%MSG%", mensagem);
  linha = SubstituirTodos(std::move(linha), "%DESCRICAO%", Trim(descricao));
  ListaDeAlertas.push_back(std::move(linha));
}

bool TGerador::GravarArquivo(const std::string& caminho, bool formatoTXT) const {
  // The chosen text gets a trailing CR LF, and the result is true whenever zv::GravarArquivo
  // returns.
  zv::GravarArquivo(caminho, (formatoTXT ? ArquivoFormatoTXT : ArquivoFormatoXML) + "\r\n");
  return true;
}

}  // namespace zv
