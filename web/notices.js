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

  ns.notice = function notice(text) {
    const dialog = $('noticeDialog');
    $('noticeText').textContent = text;
    return new Promise((resolve) => {
      dialog.addEventListener('close', () => {
        performance.mark('k7:notice-closed');
        resolve();
      }, { once: true });
      performance.mark('k7:notice-open');
      dialog.showModal();
      $('noticeOk').focus();
    });
  };
  $('noticeOk').addEventListener('click', () => $('noticeDialog').close());

  // The close buttons of the tools' dialogs.
  ns.closeButtons = function closeButtons(dialog) {
    for (const b of dialog.querySelectorAll('button.close')) {
      b.addEventListener('click', () => dialog.close());
    }
  };
})(window.K7Page);
