// SPDX-License-Identifier: MIT
// Copy registers as C: the clipboard, or the text selected in a box where
// the browser offers no clipboard.
'use strict';

(function (ns) {
  const { $, state } = ns;
  ns.closeButtons($('copyDialog'));

  ns.copyText = async function copyText(text) {
    if (navigator.clipboard && window.isSecureContext) {
      try {
        await navigator.clipboard.writeText(text);
        return;
      } catch (e) {
        // Refused: show the text instead.
      }
    }
    const box = $('copyText');
    box.value = text;
    $('copyDialog').showModal();
    box.focus();
    box.select();
  };
  $('copyCButton').addEventListener('click', () => ns.serial(async () => {
    if (state.busIndex >= 0) {
      await ns.copyText(ns.calc.cHeader(state.busIndex));
    }
  }));
})(window.K7Page);
