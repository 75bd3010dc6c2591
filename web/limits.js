// SPDX-License-Identifier: MIT
// Expert limits: a bus list of its own for the family and oscillator chosen
// above, within ranges the user sets, each entry naming the family limits
// its setting breaks. The core's tool holds the ranges, the list and the
// choice; this draws them.
'use strict';

(function (ns) {
  const { $, el } = ns;
  const KEYS = ['vco', 'ref', 'bus'];
  const IDS = { vco: 'limitsVco', ref: 'limitsRef', bus: 'limitsBus' };
  const SIDES = ['min', 'max'];
  const details = $('limitsDetails');
  const field = (key, side) => $(IDS[key] + (side === 'min' ? 'Min' : 'Max'));
  const out = {
    syn: $('limitsSynOut'), ref: $('limitsRefOut'), post: $('limitsPostOut'), breaches: $('limitsBreachOut'),
    fvco: $('limitsVcoOut'), fref: $('limitsRefclkOut'), lock: $('limitsLockOut'), fdiv: $('limitsFdivOut'),
  };

  const list = new LongList($('limitsBusList'), $('limitsBusPopup'), (index, stepped) => ns.serial(() => {
    showChoice(index);
    record(stepped);
  }));
  $('limitsBusLabel').addEventListener('click', () => $('limitsBusList').focus());

  // The tool's link names the oscillator the core chose last, which the
  // list above may no longer show (another family, the integer tick).
  function record(replace) {
    ns.record(replace, el.oscList.selectedIndex >= 0 ? ns.calc.limitsLink() : undefined);
  }

  function fields() {
    const ranges = {};
    for (const key of KEYS) {
      ranges[key] = SIDES.map((side) => field(key, side).value);
    }
    return ranges;
  }

  function clearChoice() {
    for (const f of Object.values(out)) {
      f.textContent = '';
    }
    out.fdiv.classList.remove('red');
    $('limitsNotice').textContent = '';
    $('limitsNotice').hidden = true;
    $('limitsCopyCButton').disabled = true;
  }

  function showChoice(index) {
    const v = ns.calc.chooseLimitsBus(index);
    if (v.error !== null) {
      clearChoice();
      return;
    }
    for (const key of Object.keys(out)) {
      out[key].textContent = v[key];
    }
    // The FDIV warning in words beside the field, not in a box: the tool is
    // for looking through settings.
    if (v.colour !== 'unchanged') {
      out.fdiv.classList.toggle('red', v.colour === 'red');
    }
    $('limitsNotice').textContent = v.notice;
    $('limitsNotice').hidden = v.notice === '';
    $('limitsCopyCButton').disabled = false;
  }

  // The core's reading of the fields: its message beside the range it names.
  function showErrors(r) {
    for (const key of KEYS) {
      const bad = r.error !== null && r.bad === key;
      $(IDS[key] + 'Error').textContent = bad ? r.error : '';
      for (const side of SIDES) {
        field(key, side).setAttribute('aria-invalid', String(bad && (r.side === null || r.side === side)));
      }
    }
  }

  // The tool as the core holds it; a list only beside an oscillator chosen
  // above.
  function show(r) {
    for (const key of KEYS) {
      SIDES.forEach((side, s) => {
        field(key, side).placeholder = r.placeholders[key][s];
      });
    }
    $('limitsLine').textContent = r.line;
    $('limitsBreachesHint').textContent = r.breachesHint;
    $('limitsNoOscillator').textContent = r.heading;
    $('limitsHeading').textContent = r.title;
    $('limitsBreachLabel').textContent = r.breaksLabel;
    document.querySelectorAll('#limitsForm fieldset.range').forEach((range, k) => {
      range.querySelector('legend').textContent = r.subjects[k];
      for (const hidden of range.querySelectorAll('.visually-hidden')) {
        hidden.textContent = r.subjects[k] + ' ';
      }
    });
    const chosen = el.oscList.selectedIndex >= 0;
    list.setItems(chosen ? r.buses : [], chosen ? r.breaches : []);
    clearChoice();
    if (chosen && r.chosen !== null) {
      list.select(r.chosen);
      showChoice(r.chosen);
    }
  }

  // The core's record whole: its check of the ranges, then the tool.
  function showRecord(r) {
    showErrors(r);
    show(r);
  }

  function apply() {
    showRecord(ns.calc.setLimits(fields()));
  }

  ns.limits = {
    // After the choice above changed: the tool follows it. A link without
    // limits closes the core's tool; an open section opens it again.
    follow() {
      if (details.open && !ns.calc.limits(fields()).open) {
        apply();
      } else {
        // The core checks the ranges against the family of now.
        showRecord(ns.calc.limits(fields()));
      }
    },
    // A link with limits: the section open on the tool's choice.
    showLink() {
      const given = ns.calc.limits(fields()).fields;
      for (const key of KEYS) {
        SIDES.forEach((side, s) => {
          field(key, side).value = given[key][s];
        });
      }
      const r = ns.calc.limits(fields());
      showErrors(r);
      details.open = true;
      show(r);
    },
  };

  details.addEventListener('toggle', () => ns.serial(() => {
    const open = ns.calc.limits(fields()).open;
    if (details.open && !open) {
      apply();
    } else if (!details.open && open) {
      ns.calc.closeLimits();
      showErrors({ error: null });
      show(ns.calc.limits(fields()));
    } else {
      return;
    }
    record(false);
  }));

  $('limitsForm').addEventListener('submit', (e) => {
    e.preventDefault();
    ns.serial(() => {
      apply();
      record(false);
    });
  });
  for (const key of KEYS) {
    for (const side of SIDES) {
      field(key, side).addEventListener('change', () => ns.serial(() => {
        apply();
        record(false);
      }));
    }
  }

  $('limitsCopyCButton').addEventListener('click', () => ns.serial(async () => {
    const text = ns.calc.limitsCHeader(list.selected);
    if (typeof text === 'string') {
      await ns.copyText(text);
    }
  }));
})(window.K7Page);
