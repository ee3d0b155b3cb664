#pragma once
// The CT-e XML reader: fills a document of the model from the text of a CT-e file or of a
// cteProc file (the CT-e followed by its authorisation protocol). Groups are cut out of the text
// and fields read by text search; the cargo and the carried documents of a normal CT-e are read
// by walking the nodes of the parsed document. Absent groups and elements are not errors.
#include <string>
#include <string_view>

#include "document/cte.h"
#include "document/leitor.h"

namespace zv {

class TCTeR {
 public:
  explicit TCTeR(TCTe& cte);
  TCTeR(const TCTeR&) = delete;
  TCTeR& operator=(const TCTeR&) = delete;

  TLeitor Leitor;
  TCTe& CTe;
  TpcnSchema schema = TsPL005c;  // not used when reading

  // Reads the text loaded into Leitor (AbrirArquivo or AbrirTexto). Raises zv::Erro with
  // "Não encontrei inicio do URI: Id=", "... aspas inicial" or "... aspas final" when the
  // document's identifier cannot be found, and the conversion error of a malformed date or number.
  // infCTe.ID receives the 44 digits without "CTe". Returns true.
  bool LerXml();

 private:
  // Field reads inside the group cut out last.
  std::string Texto(std::string_view tag) const;
  int Inteiro(std::string_view tag) const;
  Moeda Valor(TTipoCampo tipo, std::string_view tag) const;
  TDateTime Data(TTipoCampo tipo, std::string_view tag) const;
  bool Presente(std::string_view tag) const;
  static std::string ZonaDaDataHora(const std::string& texto);
  // The group at that level, true when present (it then becomes Leitor.Grupo).
  bool Grupo(int nivel, std::string_view nome, int ocorrencia = 1);
  template <class Endereco>
  void LerEndereco(Endereco& e, std::string& numero);

  void LerIdentificador();
  void LerIde();
  void LerToma();
  void LerCompl();
  void LerEntrega(TEntrega& entrega);
  void LerEmit();
  void LerRem();
  void LerExpedReceb();
  void LerDest();
  void LerVPrest();
  void LerImp();
  void LerICMS();
  void LerInfCTeNorm();
  // Tax reform groups (IBS and CBS) wherever the layout puts them.
  void LerReforma();
  void LerIBSCBS(TIBSCBS& ibscbs);
  void LerGIBSCBS(TgIBSCBS& g);
  void LerTributoIBSCBS(TTributoIBSCBS& t);
  void LerCargaEDocumentos(TinfCTeNorm& norm);
  void LerDocAnt(TinfCTeNorm& norm);
  void LerSeg(TinfCTeNorm& norm);
  void LerModal();
  void LerVeiculos(TRodo& rodo);
  void LerSubCobrGlobalizado(TinfCTeNorm& norm);
  void LerCompAnuAut();
  void LerProtocolo();
  void LerAssinatura();
};

}  // namespace zv
