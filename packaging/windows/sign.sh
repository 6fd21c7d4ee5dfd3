#!/usr/bin/env bash
# Signs one Windows program in place with the publisher's certificate
# (Authenticode, SHA-256), for tools/package.sh and the installer's build:
#
#   sign.sh FILE
#
# QUORVEL_SIGN_PKCS12 names the PKCS#12 file holding the certificate and its
# key; QUORVEL_SIGN_PASSWORD_FILE, when set, a file holding its password
# (read by osslsigncode itself, so that it is on no command line). The
# signing time is SOURCE_DATE_EPOCH when set: the same commit signs the same.
set -euo pipefail
file=$1
: "${QUORVEL_SIGN_PKCS12:?must name the PKCS#12 file to sign with}"
args=(sign -pkcs12 "$QUORVEL_SIGN_PKCS12" -h sha256 -n Quorvel)
if [ -n "${QUORVEL_SIGN_PASSWORD_FILE:-}" ]; then
  args+=(-readpass "$QUORVEL_SIGN_PASSWORD_FILE")
fi
if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
  args+=(-st "$SOURCE_DATE_EPOCH")
fi
rm -f "$file.signed"
osslsigncode "${args[@]}" -in "$file" -out "$file.signed" >/dev/null
mv "$file.signed" "$file"
