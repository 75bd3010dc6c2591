// SPDX-License-Identifier: MIT
// The window's information box, and the order in which the page works.
'use strict';

(function (ns) {
  const { $ } = ns;

  // One operation at a time, in arrival order, as the window's single event
  // loop runs them: a notice waits for its OK before the rest goes on.
  let queue = Promise.resolve();
  ns.serial = function serial(work) {
    queue = queue.then(work).catch((e) => {
      console.error(e);
      return ns.notice(String(e && e.message ? e.message : e));
    });
    return queue;
  };

  // `ok`: the OK button's label when the box asks; the promise then tells
  // whether it was pressed (Cancel and Escape say no).
  function show(text, ok) {
    const dialog = $('noticeDialog');
    $('noticeText').textContent = text;
    $('noticeOk').textContent = ok || 'OK';
    $('noticeCancel').hidden = !ok;
    dialog.returnValue = '';
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => {
        performance.mark('k7:notice-closed');
        resolve(dialog.returnValue === 'ok');
      }, { once: true });
      performance.mark('k7:notice-open');
      dialog.showModal();
      // Asked, the safe answer has the focus: Enter does not replace.
      $(ok ? 'noticeCancel' : 'noticeOk').focus();
    });
  }
  ns.notice = (text) => show(text).then(() => undefined);
  ns.ask = (text, ok) => show(text, ok);
  $('noticeOk').addEventListener('click', () => $('noticeDialog').close('ok'));
  $('noticeCancel').addEventListener('click', () => $('noticeDialog').close('cancel'));

  // The close buttons of the tools' dialogs.
  ns.closeButtons = function closeButtons(dialog) {
    for (const b of dialog.querySelectorAll('button.close')) {
      b.addEventListener('click', () => dialog.close());
    }
  };
})(window.K7Page);
