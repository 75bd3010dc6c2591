// SPDX-License-Identifier: MIT
// The main form: family, oscillator and bus lists, and the answer fields.
'use strict';

(function (ns) {
  const { $, el, state } = ns;
  // Keys that step through a closed list: each step replaces the history
  // entry instead of adding one.
  const STEP_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);
  const ABOUT_TEXT = [
    '        K7RA Tirel Calculator ver. 1.03',
    '',
    'Suitable also for K7RB,RC and K7M,K7MV MCU family',
    '(c) 2026 The k7pll developers',
    '',
    "This program is distributed 'AS IS' and without any warranty",
    '',
    'Questions or bug reports at:',
    "the project's issue tracker",
  ].join('\n');

  // The bus list: a long list that draws only what is in view.
  const bus = new LongList($('busList'), $('busPopup'), (index, stepped) => ns.serial(async () => {
    await busChosen(index);
    ns.record(stepped);
  }));
  ns.bus = bus;
  $('busLabel').addEventListener('click', () => $('busList').focus());

  function fillOptions(select, texts) {
    let html = '';
    for (const t of texts) {
      html += '<option>' + t.replace(/[&<]/g, (c) => (c === '&' ? '&amp;' : '&lt;')) + '</option>';
    }
    select.innerHTML = html;
    select.selectedIndex = -1;
  }

  // Red is said in words too, beside the field: the warning's box is gone
  // once closed, and colour alone reaches neither every eye nor a printout.
  function setFdivRed(red, warning) {
    el.fdiv.classList.toggle('red', red);
    const words = $('fdivWarning');
    words.textContent = red ? warning : '';
    words.hidden = !red;
  }

  function clearFields() {
    for (const f of [el.syn, el.ref, el.post, el.vco, el.refclk, el.lock, el.fdiv]) {
      f.textContent = '';
    }
    setFdivRed(false);
  }

  function setBusIndex(index) {
    state.busIndex = index;
    $('alternativesButton').disabled = index < 0;
    $('copyCButton').disabled = index < 0;
    $('baudButton').disabled = index < 0;
    ns.can.follow();
  }

  function clearOutputs() {
    setBusIndex(-1);
    bus.setItems([]);
    state.busTexts = [];
    fillOptions(el.oscList, []);
    clearFields();
    ns.limits.follow();
  }

  // `texts`: the list as the module gave it for this family and tick, when
  // it is at hand already.
  function fillOscillatorList(texts) {
    fillOptions(el.oscList, texts || ns.calc.oscillators());
  }

  ns.showFamily = function showFamily(family) {
    state.family = family;
    // The tools run for the family shown.
    if (ns.calc.family() !== family) {
      ns.calc.setFamily(family);
    }
    el.k7ra.checked = family === 'K7RA';
    el.k7m.checked = family === 'K7M';
    $('familyPictureName').textContent = family;
    $('familyPictureText').textContent = family;
  };

  function switchFamily(family) {
    // The expert limits' placeholders are the new family's at once.
    ns.showFamily(family);
    clearOutputs();
    fillOscillatorList();
    // How many stored values the list can offer depends on the family.
    ns.showStoredCount();
  }

  // `texts`: the list of a link the calculator has followed already.
  ns.setIntegerOnly = function setIntegerOnly(on, texts) {
    if (!texts) {
      // Before the expert limits follow: the calculator's tool forgets its
      // oscillator with the list.
      ns.calc.setIntegerOnly(on);
    }
    clearOutputs();
    state.integerOnly = on;
    el.integerOnly.checked = on;
    fillOscillatorList(texts);
  };

  // The oscillator list's selection: notices first, then the bus list.
  ns.oscillatorChosen = async function oscillatorChosen(choice) {
    performance.mark('k7:osc-chosen');
    setBusIndex(-1);
    bus.setItems([]);
    state.busTexts = [];
    clearFields();
    state.oscText = el.oscList.value;
    if (!choice) {
      ns.calc.setFamily(state.family);
    }
    const result = choice || ns.calc.selectOscillator(state.oscText);
    ns.can.follow();
    if (result.error) {
      return;
    }
    for (const text of result.notices) {
      await ns.notice(text);
    }
    state.busTexts = result.buses;
    bus.setItems(result.buses);
    ns.limits.follow();
    performance.mark('k7:bus-list-filled');
  };

  async function busChosen(index) {
    performance.mark('k7:bus-chosen');
    if (index < 0 || index >= state.busTexts.length) {
      return;
    }
    const v = ns.calc.registers(index);
    setBusIndex(index);
    el.syn.textContent = v.syn;
    el.ref.textContent = v.ref;
    el.post.textContent = v.post;
    el.vco.textContent = v.fvco;
    el.refclk.textContent = v.fref;
    el.lock.textContent = v.lock;
    if (v.colour !== 'unchanged') {
      setFdivRed(false);
      if (v.notice) {
        // As in the window, FDIV still shows its previous text while the
        // warning is up, and turns red once it is dismissed.
        performance.mark('k7:fields-drawn');
        await ns.notice(v.notice);
        setFdivRed(true, v.notice);
      }
      el.fdiv.textContent = v.fdiv;
    } else {
      el.fdiv.textContent = v.fdiv;
      performance.mark('k7:fields-drawn');
      if (v.notice) {
        await ns.notice(v.notice);
      }
    }
    performance.mark('k7:fields-drawn');
  }
  ns.busChosen = busChosen;

  function watchSteps(list) {
    let stepping = false;
    list.addEventListener('keydown', (e) => {
      stepping = STEP_KEYS.has(e.key) && !e.altKey;
    });
    list.addEventListener('pointerdown', () => {
      stepping = false;
    });
    return () => {
      const was = stepping;
      stepping = false;
      return was;
    };
  }
  const oscStepped = watchSteps(el.oscList);

  el.oscList.addEventListener('change', () => {
    const replace = oscStepped();
    ns.serial(async () => {
      await ns.oscillatorChosen();
      ns.record(replace);
    });
  });
  for (const radio of [el.k7ra, el.k7m]) {
    radio.addEventListener('change', () => {
      if (radio.checked) {
        ns.serial(async () => {
          await ns.loadStored();
          switchFamily(radio.value);
          ns.record(false);
        });
      }
    });
  }
  el.integerOnly.addEventListener('change', () => ns.serial(async () => {
    await ns.loadStored();
    ns.setIntegerOnly(el.integerOnly.checked);
    // A step of its own: Back returns to the choice it cleared.
    ns.record(false);
  }));
  $('aboutButton').addEventListener('click', () => ns.serial(() => ns.notice(ABOUT_TEXT)));
})(window.K7Page);
