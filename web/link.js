// SPDX-License-Identifier: MIT
// The link names the choice: #<family>/<oscillator MHz>/<bus MHz>.
'use strict';

(function (ns) {
  const { el } = ns;

  // "12.0000" and "12" both give "12"; null for text that is no plain decimal.
  ns.canonicalDecimal = (text) => ns.k7.Calculator.canonicalDecimal(text);

  // The calculator writes the link of what it last chose; before an
  // oscillator is chosen, the link names the family alone.
  function currentLink() {
    return ns.calc.link();
  }

  // `link`: another than the choice above's (the expert limits' own). Each
  // entry keeps the tick of "Integer osc. only" beside its link, which does
  // not name it: Back and Forward return to the step as it was.
  ns.record = function record(replace, link = currentLink()) {
    const entry = { integerOnly: ns.calc.choice().integerOnly };
    if (replace || link === location.hash) {
      history.replaceState(entry, '', link);
    } else {
      history.pushState(entry, '', link);
    }
  };

  // The answer of a link in view: the page may open scrolled to its top,
  // with the expert limits' choice below the fold.
  function bringIntoView(answer, block = 'nearest') {
    const box = answer.getBoundingClientRect();
    if (box.top < 0 || box.bottom > window.innerHeight) {
      answer.scrollIntoView({ block });
    }
  }

  // The link's text as its writer meant it, or null for %-escapes that are
  // no text.
  function linkText(hash) {
    try {
      return decodeURIComponent(hash.replace(/^#/, ''));
    } catch (e) {
      return null;
    }
  }

  // `entry`: the history entry's own record of the step, when it has one.
  ns.applyLink = async function applyLink(hash, entry = null) {
    if (hash === '' || hash === '#') {
      ns.showFamily('K7RA');
      ns.setIntegerOnly(true);
      return;
    }
    const text = linkText(hash);
    let link;
    if (text === null) {
      link = {
        problem: 'The link ' + ns.k7.Calculator.echo(hash) + ' cannot be read: its %-escapes are no text.\n' +
          'The calculator starts afresh.',
      };
    } else {
      // Only the full list offers the user's values: a link of whole
      // megahertz does not wait for the store.
      const oscillator = text.split('/')[1];
      if (oscillator !== undefined && oscillator.includes('.')) {
        await ns.loadStored();
      }
      link = ns.calc.applyLink(text);
    }
    if (link.problem !== null) {
      ns.showFamily('K7RA');
      ns.setIntegerOnly(true);
      history.replaceState(null, '', location.pathname + location.search);
      await ns.notice(link.problem);
      return;
    }
    ns.showFamily(link.family);
    ns.setIntegerOnly(link.integerOnly, link.oscillators);
    let oscillator = link.oscillator;
    let choice = link.choice;
    // The tick as it was at this step: an oscillator of whole megahertz is
    // in the full list too, which the link alone does not choose.
    if (entry !== null && entry.integerOnly === false && link.integerOnly) {
      const text = oscillator === null ? null : el.oscList.options[oscillator].text;
      await ns.loadStored();
      ns.setIntegerOnly(false);
      oscillator = text === null ? -1 : Array.prototype.findIndex.call(el.oscList.options, (o) => o.text === text);
      choice = undefined;
    }
    if (oscillator === null || oscillator < 0) {
      return;
    }
    el.oscList.selectedIndex = oscillator;
    await ns.oscillatorChosen(choice);
    if (link.limitsOpen) {
      if (link.notice !== null) {
        await ns.notice(link.notice);
      }
      ns.limits.showLink();
      ns.record(true, ns.calc.limitsLink());
      if (link.limitsBus !== null) {
        bringIntoView(ns.$('limitsSynOut').closest('.limits-out'));
      } else {
        // A bus clock the tool's list does not hold: the list to choose
        // from, with room below for it to drop down.
        bringIntoView(ns.$('limitsBusList'), 'center');
      }
      return;
    }
    if (link.bus !== null) {
      ns.bus.select(link.bus);
      if (link.notice !== null) {
        await ns.notice(link.notice);
      }
      await ns.busChosen(link.bus);
      // The address now names the entry shown, not the several it named.
      ns.record(true);
    } else if (link.notice !== null) {
      // A bus clock the list does not hold: the oscillator stays chosen,
      // and the address names what is shown.
      await ns.notice(link.notice);
      ns.record(true);
    }
  };

  // The address itself, which opens the same choice elsewhere.
  ns.$('copyLinkButton').addEventListener('click', () => ns.serial(async () => {
    const link = location.href;
    const said = ns.calc.copyScreen(link);
    try {
      await navigator.clipboard.writeText(link);
      ns.showStatus(said.linkCopied);
    } catch (e) {
      ns.showStatus(said.linkNotCopied);
    }
  }));

  window.addEventListener('popstate', (e) => ns.serial(() => ns.applyLink(location.hash, e.state)));
})(window.K7Page);
