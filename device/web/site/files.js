// SPDX-License-Identifier: MIT
// What the web page saves and what it is given: downloads numbered as the window numbers its
// files, and a run shared as a link. A link is the session's packed bytes, compressed with
// the browser's own deflate, in the address's fragment, which no server sees. It is
// untrusted input: one longer than a link may be, not base64, not deflate, or unpacking to
// more than a bound, is refused here before the program reads a byte of it; what it
// unpacks to, the program reads as it reads a session file.
'use strict';

var ballsimFiles = (function () {
  const program = document.body.dataset.program;

  function save(blob, name) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  }

  // Files are numbered past the highest this web page has saved of their kind, as the window
  // numbers past the highest in its folder; the browser's downloads are out of its sight.
  const counts = {}; // where the browser keeps no storage for the web page
  function numbered(ext) {
    const key = 'ballsim-' + program + '-' + ext;
    let last = 0;
    try {
      last = Number(localStorage.getItem(key)) || 0;
      localStorage.setItem(key, String(last + 1));
    } catch (e) {
      last = counts[key] || 0;
      counts[key] = last + 1;
    }
    return program + '-' + String(last + 1).padStart(4, '0') + '.' + ext;
  }

  const linkPrefix = '#run=';
  const linkLimit = 8192; // characters of the fragment
  const unpackedLimit = 256 * 1024;

  function toBase64url(bytes) {
    let binary = '';
    for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text)) throw new Error('it is not base64');
    return Uint8Array.from(atob(text.replace(/-/g, '+').replace(/_/g, '/')), (c) => c.charCodeAt(0));
  }

  // The bytes through a compression stream, refused once more than limit come out.
  async function piped(bytes, transform, limit) {
    const reader = new Blob([bytes]).stream().pipeThrough(transform).getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      size += value.length;
      if (size > limit) {
        reader.cancel();
        throw new Error(`it unpacks to more than ${limit / 1024} KB`);
      }
      chunks.push(value);
    }
    const out = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      out.set(chunk, at);
      at += chunk.length;
    }
    return out;
  }

  // The link in the web page's address: its bytes (none where there is no link), or why it
  // is refused.
  async function readLink() {
    const fragment = location.hash;
    if (!fragment) return { bytes: new Uint8Array(0) };
    try {
      if (!fragment.startsWith(linkPrefix)) throw new Error('it is no link of this page');
      if (fragment.length > linkLimit) throw new Error(`it is ${fragment.length} characters, more than a link holds`);
      const packed = fromBase64url(fragment.slice(linkPrefix.length));
      return { bytes: await piped(packed, new DecompressionStream('deflate-raw'), unpackedLimit) };
    } catch (e) {
      // atob's error is a DOMException, the decompression's a TypeError
      const why = e instanceof DOMException ? 'it is not base64'
                : e instanceof TypeError ? 'its compressed bytes are damaged' : e.message;
      return { bytes: new Uint8Array(0), refused: why };
    }
  }

  // The run's bytes put in the web page's address and copied: the address, or the length of
  // a link too long.
  async function makeLink(bytes) {
    const fragment = linkPrefix + toBase64url(await piped(bytes, new CompressionStream('deflate-raw'), Infinity));
    if (fragment.length > linkLimit) return { tooLong: fragment.length, limit: linkLimit };
    const address = location.href.replace(/#.*$/, '') + fragment;
    history.replaceState(null, '', address);
    const copied = await navigator.clipboard.writeText(address).then(() => true, () => false);
    return { address, copied };
  }

  return { save, numbered, piped, readLink, makeLink };
})();
