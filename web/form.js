// SPDX-License-Identifier: MIT
// The main form: family, oscillator and bus lists, and the answer fields.
'use strict';

(function (ns) {
  const { $, el } = ns;
  // Keys that step through a closed list: each step replaces the history
  // entry instead of adding one.
  const STEP_KEYS = new Set(['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'Home', 'End', 'PageUp', 'PageDown']);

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
  function setFdivLook(red, words) {
    el.fdiv.classList.toggle('red', red);
    const line = $('fdivWarning');
    line.textContent = words;
    line.hidden = words === '';
  }

  // The core's screen of the answer, split where a notice comes between.
  function showFieldsButFdiv(s) {
    el.syn.textContent = s.syn;
    el.ref.textContent = s.ref;
    el.post.textContent = s.post;
    el.vco.textContent = s.vco;
    el.refclk.textContent = s.refclk;
    el.lock.textContent = s.lock;
    $('alternativesButton').disabled = !s.alternatives;
    $('copyCButton').disabled = !s.copyRegisters;
    $('baudButton').disabled = !s.baud;
    // What a copy said is about the choice it copied.
    $('linkStatus').textContent = '';
    ns.can.follow();
  }
  function showFdiv(s) {
    el.fdiv.textContent = s.fdiv;
    setFdivLook(s.fdivRed, s.fdivWords);
  }
  // The answer before a bus clock is chosen.
  function showBlank() {
    const blank = ns.k7.Calculator.blankScreen();
    showFieldsButFdiv(blank);
    showFdiv(blank);
  }

  function clearOutputs() {
    bus.setItems([]);
    fillOptions(el.oscList, []);
    showBlank();
    ns.limits.follow();
  }

  // `texts`: the list as the module gave it for this family and tick, when
  // it is at hand already.
  function fillOscillatorList(texts) {
    fillOptions(el.oscList, texts || ns.calc.oscillators());
  }

  ns.showFamily = function showFamily(family) {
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
    el.integerOnly.checked = on;
    fillOscillatorList(texts);
  };

  // The oscillator list's selection: notices first, then the bus list.
  ns.oscillatorChosen = async function oscillatorChosen(choice) {
    performance.mark('k7:osc-chosen');
    bus.setItems([]);
    showBlank();
    const result = choice || ns.calc.selectOscillator(el.oscList.value);
    ns.can.follow();
    if (result.error) {
      return;
    }
    for (const text of result.notices) {
      await ns.notice(text);
    }
    bus.setItems(result.buses);
    ns.limits.follow();
    performance.mark('k7:bus-list-filled');
  };

  async function busChosen(index) {
    performance.mark('k7:bus-chosen');
    if (index < 0 || index >= ns.calc.choice().busCount) {
      return;
    }
    ns.calc.registers(index);
    const s = ns.calc.mainScreen();
    showFieldsButFdiv(s);
    if (s.noticeBeforeFdiv) {
      // As in the window, FDIV still shows its previous text, on white,
      // while the warning is up, and turns red once it is dismissed.
      setFdivLook(false, '');
      performance.mark('k7:fields-drawn');
      await ns.notice(s.notice);
      showFdiv(s);
    } else {
      showFdiv(s);
      performance.mark('k7:fields-drawn');
      if (s.notice) {
        await ns.notice(s.notice);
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
  $('aboutButton').addEventListener('click', () => ns.serial(() => ns.notice(ns.k7.Calculator.about().text)));

  // A tool's row ({osc, index}: the oscillator's list text, the bus-list
  // position) chosen through the form's own operations, so that notices and
  // state are those of a user choosing the same; the other mode's list when
  // this one lacks the oscillator.
  ns.choosePair = async function choosePair(row) {
    const find = () => Array.prototype.findIndex.call(el.oscList.options, (o) => o.text === row.osc);
    if (find() < 0) {
      ns.setIntegerOnly(!ns.calc.choice().integerOnly);
    }
    const index = find();
    if (index < 0) {
      return;
    }
    el.oscList.selectedIndex = index;
    await ns.oscillatorChosen();
    if (row.index < ns.calc.choice().busCount) {
      ns.bus.select(row.index);
      await ns.busChosen(row.index);
    }
    ns.record(false);
    $('busList').focus();
  };

  // A table of rows to choose from (Find's, the clock budget's): the model's
  // 'Choose' column first, since the columns that follow may scroll out of a
  // narrow dialog, then its headers; each row's button calls choose(row).
  ns.placeChoiceHeaders = function placeChoiceHeaders(table, record) {
    const head = table.tHead.rows[0];
    head.textContent = '';
    for (const text of [record.choose, ...record.headers]) {
      const th = document.createElement('th');
      th.scope = 'col';
      th.textContent = text;
      head.appendChild(th);
    }
  };
  ns.placeChoiceRows = function placeChoiceRows(table, record, choose) {
    const body = table.tBodies[0];
    for (const row of record.rows) {
      const tr = body.insertRow();
      const button = document.createElement('button');
      button.type = 'button';
      button.textContent = record.choose;
      button.setAttribute('aria-label', row.chooseName);
      button.addEventListener('click', () => ns.serial(() => choose(row)));
      tr.insertCell().appendChild(button);
      for (const c of row.cells) {
        tr.insertCell().textContent = c;
      }
    }
  };
})(window.K7Page);
