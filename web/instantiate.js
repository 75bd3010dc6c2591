// SPDX-License-Identifier: MIT
// Runs inside the module's factory, before its glue (emcc --pre-js). The
// wasm travels inside k7pll.js as base64; left alone, the glue fetches it
// from its data: URL, a trip through the browser's loader that costs a page
// load more than decoding the text here.
Module['instantiateWasm'] = Module['instantiateWasm'] || function (imports, receiveInstance) {
  const base64 = wasmBinaryFile.slice(wasmBinaryFile.indexOf(',') + 1);
  const bytes = typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(base64)
    : tryParseAsDataURI(wasmBinaryFile);
  WebAssembly.instantiate(bytes, imports).then((result) => receiveInstance(result.instance, result.module), (reason) => {
    err('failed to asynchronously prepare wasm: ' + reason);
    abort(reason);
  });
  return {};
};
