#!/usr/bin/env python3
"""SMTP server for the e-mail tests, on 127.0.0.1 and a free port.

Modes:
  starttls   the session starts plain and must turn to TLS (STARTTLS) before AUTH and MAIL
  implicito  TLS from the first byte
Both require AUTH (LOGIN or PLAIN) with the given user and password before MAIL.

Each message received is kept as folder PASTA/mensagemNNN (it appears whole, by a rename):
  mensagem.eml   the message as received
  envelope.txt   "DE <address>", one "PARA <address>" per recipient, "USUARIO <login>"
  assunto.txt, de.txt, para.txt   the headers decoded by Python's e-mail parser
  corpo.txt      the text part, decoded
  anexos.txt     one line per attachment: file name, a tab, content type
  anexos/N       the decoded content of attachment N (1, 2, ...)
Every AUTH attempt appends "ok MECHANISM" or "falha MECHANISM" to PASTA/autenticacoes.txt.

Prints "porta N" when ready; stops on SIGTERM or SIGINT.
"""
import argparse
import asyncio
import logging
import os
import signal
import socket
import ssl
import warnings

from email import policy
from email.parser import BytesParser

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def gravar(caminho, conteudo):
    modo = "wb" if isinstance(conteudo, bytes) else "w"
    with open(caminho, modo, **({} if modo == "wb" else {"encoding": "utf-8", "newline": ""})) as f:
        f.write(conteudo)


class Gravador:
    def __init__(self, pasta):
        self.pasta = pasta
        self.contador = 0

    async def handle_DATA(self, server, session, envelope):
        self.contador += 1
        destino = os.path.join(self.pasta, "mensagem%03d" % self.contador)
        temporario = destino + ".tmp"
        os.makedirs(os.path.join(temporario, "anexos"))
        bruto = envelope.original_content or envelope.content
        gravar(os.path.join(temporario, "mensagem.eml"), bruto)
        linhas = ["DE %s" % envelope.mail_from]
        linhas += ["PARA %s" % r for r in envelope.rcpt_tos]
        linhas.append("USUARIO %s" % (session.auth_data or "-"))
        gravar(os.path.join(temporario, "envelope.txt"), "\n".join(linhas) + "\n")

        mensagem = BytesParser(policy=policy.default).parsebytes(bruto)
        gravar(os.path.join(temporario, "assunto.txt"), str(mensagem["Subject"] or ""))
        gravar(os.path.join(temporario, "de.txt"), str(mensagem["From"] or ""))
        gravar(os.path.join(temporario, "para.txt"), str(mensagem["To"] or ""))
        corpo = mensagem.get_body(preferencelist=("plain",))
        gravar(os.path.join(temporario, "corpo.txt"), corpo.get_content() if corpo else "")
        lista = []
        for n, anexo in enumerate(mensagem.iter_attachments(), start=1):
            lista.append("%s\t%s" % (anexo.get_filename(), anexo.get_content_type()))
            gravar(os.path.join(temporario, "anexos", str(n)), anexo.get_payload(decode=True))
        gravar(os.path.join(temporario, "anexos.txt"), "".join(l + "\n" for l in lista))
        os.rename(temporario, destino)
        return "250 OK"


def autenticador(pasta, usuario, senha):
    def autenticar(server, session, envelope, mecanismo, dados):
        ok = (isinstance(dados, LoginPassword) and dados.login == usuario.encode()
              and dados.password == senha.encode())
        with open(os.path.join(pasta, "autenticacoes.txt"), "a", encoding="utf-8") as f:
            f.write("%s %s\n" % ("ok" if ok else "falha", mecanismo))
        return AuthResult(success=ok, handled=False, auth_data=usuario if ok else None)
    return autenticar


async def principal(args):
    warnings.simplefilter("ignore")
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    loop = asyncio.get_running_loop()
    contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    contexto.minimum_version = ssl.TLSVersion.TLSv1_2
    contexto.load_cert_chain(args.certificado, args.chave)

    escuta = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    escuta.bind(("127.0.0.1", 0))
    escuta.listen(16)
    porta = escuta.getsockname()[1]

    gravador = Gravador(args.pasta)
    autenticar = autenticador(args.pasta, args.usuario, args.senha)
    if args.modo == "starttls":
        def fabrica():
            return SMTP(gravador, hostname="127.0.0.1", tls_context=contexto,
                        require_starttls=True, auth_required=True, auth_require_tls=True,
                        authenticator=autenticar, loop=loop)
        servidor = await loop.create_server(fabrica, sock=escuta)
    else:
        # The whole session is under TLS, which aiosmtpd's STARTTLS bookkeeping does not see.
        def fabrica():
            return SMTP(gravador, hostname="127.0.0.1", auth_required=True,
                        auth_require_tls=False, authenticator=autenticar, loop=loop)
        servidor = await loop.create_server(fabrica, sock=escuta, ssl=contexto)

    parar = asyncio.Event()
    for sinal in (signal.SIGTERM, signal.SIGINT):
        loop.add_signal_handler(sinal, parar.set)
    print("porta %d" % porta, flush=True)
    await parar.wait()
    servidor.close()
    await servidor.wait_closed()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--modo", choices=["starttls", "implicito"], required=True)
    ap.add_argument("--pasta", required=True)
    ap.add_argument("--certificado", required=True)
    ap.add_argument("--chave", required=True)
    ap.add_argument("--usuario", required=True)
    ap.add_argument("--senha", required=True)
    asyncio.run(principal(ap.parse_args()))


if __name__ == "__main__":
    main()
