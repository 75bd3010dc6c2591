// SPDX-License-Identifier: MIT
// The link names the choice: #<family>/<oscillator MHz>/<bus MHz>.
'use strict';

(function (ns) {
  const { el, state } = ns;

  // The numeric value of a decimal text, as a canonical text: "12.0000" and
  // "12" both give "12". Null for anything else.
  function canonicalDecimal(text) {
    const m = /^(\d*)(?:\.(\d*))?$/.exec(text);
    if (!m || (m[1] === '' && (m[2] === undefined || m[2] === ''))) {
      return null;
    }
    const whole = m[1].replace(/^0+(?=\d)/, '') || '0';
    const frac = (m[2] || '').replace(/0+$/, '');
    return frac ? whole + '.' + frac : whole;
  }
  ns.canonicalDecimal = canonicalDecimal;

  function currentLink() {
    let link = '#' + state.family;
    if (el.oscList.selectedIndex >= 0) {
      link += '/' + canonicalDecimal(el.oscList.value);
      if (state.busIndex >= 0) {
        link += '/' + canonicalDecimal(state.busTexts[state.busIndex]);
      }
    }
    return link;
  }

  ns.record = function record(replace) {
    const link = currentLink();
    if (replace) {
      history.replaceState(null, '', link);
    } else if (link !== location.hash) {
      history.pushState(null, '', link);
    }
  };

  // Checks a link against the lists before anything changes; the answer is
  // what to show, or the reason it cannot be shown.
  async function resolveLink(hash) {
    const raw = hash.replace(/^#/, '');
    let text;
    try {
      text = decodeURIComponent(raw);
    } catch (e) {
      return { problem: 'The link ' + ns.k7.echo('#' + raw) + ' cannot be read: its %-escapes are no text.' };
    }
    const parts = text.split('/');
    // Parts of the link echoed in a notice are cut as k7pll cuts names.
    const shown = ns.k7.echo('#' + text);
    const echo = ns.k7.echo;
    const family = ns.FAMILIES[parts[0].toUpperCase()];
    if (!family) {
      return { problem: 'The link ' + shown + ' names no family of this calculator.\nUse K7RA or K7M, as in #K7RA/12/48.' };
    }
    if (parts.length > 3) {
      return { problem: 'The link ' + shown + ' names more than a family, an oscillator and a bus clock, as in #K7RA/12/48.' };
    }
    if (parts.length === 1) {
      return { family };
    }
    const osc = canonicalDecimal(parts[1]);
    if (osc === null) {
      return { problem: 'The link ' + shown + ' names no oscillator: "' + echo(parts[1]) + '" is not a frequency in MHz.' };
    }
    const integerOnly = !osc.includes('.');
    if (!integerOnly) {
      await ns.loadStored(); // the full list holds the user's oscillators
    }
    const oscTexts = ns.oscillatorTexts(family, integerOnly);
    const oscIndex = oscTexts.findIndex((t) => canonicalDecimal(t) === osc);
    if (oscIndex < 0) {
      return { problem: 'The link ' + shown + ' names an oscillator that the ' + family + ' list does not offer: ' + echo(osc) + ' MHz.' };
    }
    const link = { family, integerOnly, oscTexts, oscIndex };
    if (parts.length === 2) {
      return link;
    }
    const bus = canonicalDecimal(parts[2]);
    if (bus === null) {
      return { problem: 'The link ' + shown + ' names no bus clock: "' + echo(parts[2]) + '" is not a frequency in MHz.' };
    }
    const choice = ns.k7.selectOscillator(family, oscTexts[oscIndex]);
    // Texts of equal value have equal numbers: the cheap test first, over
    // thousands of texts.
    const value = Number(bus);
    const busIndex = choice.error ? -1 : choice.buses.findIndex((t) => Number(t) === value && canonicalDecimal(t) === bus);
    if (busIndex < 0) {
      return { problem: 'The link ' + shown + ' names a bus clock that ' + family + ' at ' + echo(osc) + ' MHz does not give: ' + echo(bus) + ' MHz.' };
    }
    return Object.assign(link, { choice, busIndex });
  }

  ns.applyLink = async function applyLink(hash) {
    if (hash === '' || hash === '#') {
      ns.showFamily('K7RA');
      ns.setIntegerOnly(true);
      return;
    }
    const link = await resolveLink(hash);
    if (link.problem) {
      ns.showFamily('K7RA');
      ns.setIntegerOnly(true);
      history.replaceState(null, '', location.pathname + location.search);
      await ns.notice(link.problem + '\nThe calculator starts afresh.');
      return;
    }
    ns.showFamily(link.family);
    ns.setIntegerOnly(link.integerOnly === undefined ? true : link.integerOnly, link.oscTexts);
    if (link.oscIndex === undefined) {
      return;
    }
    el.oscList.selectedIndex = link.oscIndex;
    await ns.oscillatorChosen(link.choice);
    if (link.busIndex !== undefined) {
      ns.bus.select(link.busIndex);
      await ns.busChosen(link.busIndex);
    }
  };

  // The address itself, which opens the same choice elsewhere.
  ns.$('copyLinkButton').addEventListener('click', () => ns.serial(async () => {
    const status = ns.$('linkStatus');
    const link = location.href;
    // Emptied first, so that a second copy is announced again.
    status.textContent = '';
    try {
      await navigator.clipboard.writeText(link);
      status.textContent = 'Link copied: ' + link;
    } catch (e) {
      status.textContent = 'The clipboard cannot be reached from here; copy the link from the address bar: ' + link;
    }
  }));

  window.addEventListener('popstate', () => ns.serial(() => ns.applyLink(location.hash)));
})(window.K7Page);
