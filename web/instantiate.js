// SPDX-License-Identifier: MIT
// Runs inside the module's factory, before its glue (emcc --pre-js). The
// wasm travels inside k7pll.js as base64, gzipped (pack-wasm.js); left
// alone, the glue fetches it from its data: URL, a trip through the
// browser's loader that costs a page load more than decoding the text here.
Module['instantiateWasm'] = Module['instantiateWasm'] || function (imports, receiveInstance) {
  const base64 = wasmBinaryFile.slice(wasmBinaryFile.indexOf(',') + 1);
  const bytes = typeof Uint8Array.fromBase64 === 'function' ? Uint8Array.fromBase64(base64)
    : tryParseAsDataURI(wasmBinaryFile);
  // gzip's magic, else the wasm itself (a module built without the packing).
  // Node's web streams take a quarter of a second for what its zlib does at
  // once.
  const gzipped = bytes[0] === 0x1f && bytes[1] === 0x8b;
  const wasm = !gzipped ? Promise.resolve(bytes)
    : ENVIRONMENT_IS_NODE ? Promise.resolve(require('zlib').gunzipSync(bytes))
      : new Response(new Response(bytes).body.pipeThrough(new DecompressionStream('gzip'))).arrayBuffer();
  // Compiled and instantiated at once when the bytes are there: the
  // browser compiles each function on its first call anyway, so the
  // asynchronous compile had only its validation to do away from the main
  // thread, and cost the start its round trips through the task queue,
  // each behind whatever the page was doing then (its first layout).
  wasm.then((b) => {
    const module = new WebAssembly.Module(b);
    return { module, instance: new WebAssembly.Instance(module, imports) };
  }).then((result) => receiveInstance(result.instance, result.module), (reason) => {
    err('failed to prepare wasm: ' + reason);
    abort(reason);
  });
  return {};
};
