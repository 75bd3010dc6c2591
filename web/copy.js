// SPDX-License-Identifier: MIT
// Copy registers as C: the clipboard, or the text selected in a box where
// the browser offers no clipboard.
'use strict';

(function (ns) {
  const { $ } = ns;
  ns.closeButtons($('copyDialog'));

  // True when the text reached the clipboard, false when it stands
  // selected in a box instead.
  ns.copyText = async function copyText(text) {
    if (navigator.clipboard && window.isSecureContext) {
      try {
        await navigator.clipboard.writeText(text);
        return true;
      } catch (e) {
        // Refused: show the text instead.
      }
    }
    const box = $('copyText');
    box.value = text;
    $('copyHint').textContent = ns.calc.copyScreen('').boxHint;
    $('copyDialog').showModal();
    box.focus();
    box.select();
    return false;
  };

  // The page's status line says what a copy did; emptied first, so that a
  // second copy is announced again.
  ns.showStatus = function showStatus(text) {
    const status = $('linkStatus');
    status.textContent = '';
    status.textContent = text;
  };

  $('copyCButton').addEventListener('click', () => ns.serial(async () => {
    const bus = ns.calc.choice().bus;
    if (bus === null) {
      return;
    }
    const said = ns.calc.copyScreen('');
    const copied = await ns.copyText(ns.calc.cHeader(bus));
    ns.showStatus(copied ? said.registersCopied : said.registersInBox);
  }));
})(window.K7Page);
