// SPDX-License-Identifier: MIT
// A drop-down list for thousands of entries (K7RA at 50 MHz offers 11607 bus
// clocks). A native <select> lays out every option whenever it is filled,
// which alone takes longer than the page may; this one draws only the rows
// in view. It keeps the select's keyboard: on the closed list the arrow keys,
// Home, End, Page Up and Page Down choose at once; typed characters form a
// prefix (500 ms apart at most) and choose the first entry that begins with
// it; Alt+Down, F4, Enter or Space drop the list down, where the arrows move
// and Enter chooses. ARIA's select-only combobox pattern.
'use strict';

function LongList(box, popup, onChoose) {
  const ROW = 24; // px, also in page.css
  const VISIBLE = 12;
  const PAGE = VISIBLE - 1;
  const spacer = document.createElement('div');
  spacer.setAttribute('role', 'none');
  spacer.className = 'spacer';
  popup.appendChild(spacer);

  // `notes`: words after an entry's text (the limits its setting breaks).
  const list = { items: [], notes: [], selected: -1 };
  let active = -1;
  let prefix = '';
  let prefixTime = -Infinity;

  function optionId(i) {
    return popup.id + '-' + i;
  }

  function isOpen() {
    return !popup.hidden;
  }

  function fill(element, i) {
    element.textContent = list.items[i];
    if (list.notes[i]) {
      const note = document.createElement('span');
      note.className = 'note';
      note.textContent = list.notes[i];
      // The space keeps the two apart in the entry's accessible name.
      element.append(' ', note);
    }
  }

  let drawn = '';
  function draw() {
    spacer.style.height = list.items.length * ROW + 'px';
    const first = Math.max(0, Math.floor(popup.scrollTop / ROW) - 2);
    const last = Math.min(list.items.length, first + VISIBLE + 5);
    // Rows stay as they are while nothing about them changes, so that a
    // row under the pointer is still the one clicked.
    const key = [list.items.length, first, last, active, list.selected].join();
    if (key === drawn) {
      return;
    }
    drawn = key;
    // Built through the DOM: the page's policy refuses inline style attributes.
    const rows = document.createDocumentFragment();
    for (let i = first; i < last; ++i) {
      const row = document.createElement('div');
      row.setAttribute('role', 'option');
      row.id = optionId(i);
      row.dataset.index = i;
      row.setAttribute('aria-setsize', list.items.length);
      row.setAttribute('aria-posinset', i + 1);
      row.setAttribute('aria-selected', i === list.selected);
      if (i === active) {
        row.className = 'active';
      }
      row.style.top = i * ROW + 'px';
      fill(row, i);
      rows.appendChild(row);
    }
    spacer.replaceChildren(rows);
    if (isOpen() && active >= 0) {
      box.setAttribute('aria-activedescendant', optionId(active));
    } else {
      box.removeAttribute('aria-activedescendant');
    }
  }

  function showSelected() {
    if (list.selected >= 0) {
      fill(box, list.selected);
    } else {
      box.textContent = '';
    }
  }

  function scrollTo(i) {
    const top = i * ROW;
    if (top < popup.scrollTop) {
      popup.scrollTop = top;
    } else if (top + ROW > popup.scrollTop + popup.clientHeight) {
      popup.scrollTop = top + ROW - popup.clientHeight;
    }
  }

  function open() {
    if (isOpen() || list.items.length === 0) {
      return;
    }
    popup.hidden = false;
    box.setAttribute('aria-expanded', 'true');
    active = list.selected >= 0 ? list.selected : 0;
    popup.scrollTop = Math.max(0, active * ROW - (VISIBLE >> 1) * ROW);
    draw();
  }

  function close() {
    if (!isOpen()) {
      return;
    }
    popup.hidden = true;
    box.setAttribute('aria-expanded', 'false');
    active = -1;
    box.removeAttribute('aria-activedescendant');
  }

  // A user's choice: shown, then handed on; `stepped` for an arrow-key step.
  function choose(i, stepped) {
    if (i < 0 || i >= list.items.length) {
      return;
    }
    const changed = i !== list.selected;
    list.selected = i;
    showSelected();
    if (isOpen()) {
      draw();
    }
    if (changed) {
      onChoose(i, stepped);
    }
  }

  function moveActive(i) {
    active = Math.max(0, Math.min(list.items.length - 1, i));
    scrollTo(active);
    draw();
  }

  function typeAhead(ch, now) {
    const continued = now - prefixTime < 500;
    prefix = continued ? prefix + ch : ch;
    prefixTime = now;
    const i = list.items.findIndex((t) => t.startsWith(prefix));
    if (i < 0) {
      return;
    }
    if (isOpen()) {
      moveActive(i);
    } else {
      // The first character picks; the ones that refine it replace that pick.
      choose(i, continued);
    }
  }

  box.addEventListener('keydown', (e) => {
    const n = list.items.length;
    if (n === 0 || e.ctrlKey || e.metaKey) {
      return;
    }
    const from = isOpen() ? active : list.selected;
    const steps = {
      ArrowDown: from + 1, ArrowUp: from - 1, Home: 0, End: n - 1, PageDown: from + PAGE, PageUp: from - PAGE,
    };
    if (!isOpen()) {
      if ((e.altKey && e.key === 'ArrowDown') || e.key === 'F4' || e.key === 'Enter' || e.key === ' ') {
        open();
      } else if (e.key in steps && !e.altKey) {
        choose(Math.max(0, Math.min(n - 1, from < 0 && e.key !== 'End' ? 0 : steps[e.key])), true);
      } else if (e.key.length === 1 && !e.altKey) {
        typeAhead(e.key, e.timeStamp);
      } else {
        return;
      }
    } else if (e.key === 'Enter' || e.key === ' ' || (e.altKey && e.key === 'ArrowUp') || e.key === 'F4') {
      const i = active;
      close();
      choose(i, false);
    } else if (e.key === 'Escape' || e.key === 'Tab') {
      close();
      if (e.key === 'Tab') {
        return;
      }
    } else if (e.key in steps) {
      moveActive(steps[e.key]);
    } else if (e.key.length === 1 && !e.altKey) {
      typeAhead(e.key, e.timeStamp);
    } else {
      return;
    }
    e.preventDefault();
  });

  box.addEventListener('click', () => {
    if (isOpen()) {
      close();
    } else {
      open();
    }
  });
  popup.addEventListener('scroll', draw);
  // Rows take no focus: the box keeps it while a row is clicked.
  popup.addEventListener('mousedown', (e) => e.preventDefault());
  popup.addEventListener('click', (e) => {
    const row = e.target.closest('[role="option"]');
    if (row) {
      close();
      choose(Number(row.dataset.index), false);
      box.focus();
    }
  });
  document.addEventListener('pointerdown', (e) => {
    if (isOpen() && !popup.contains(e.target) && e.target !== box) {
      close();
    }
  });
  box.addEventListener('blur', close);

  list.setItems = (items, notes = []) => {
    close();
    list.items = items;
    list.notes = notes;
    list.selected = -1;
    // No scrollTop here: the list is closed, and open() places it. Setting
    // it would lay the page out at once, three times over while the page
    // answers a link.
    showSelected();
    spacer.style.height = items.length * ROW + 'px';
    spacer.textContent = '';
    drawn = '';
  };
  // Selects from the program, as filling a select does: no choice event.
  list.select = (i) => {
    list.selected = i;
    showSelected();
  };
  list.choose = (i) => choose(i, false);
  list.open = open;
  list.ROW = ROW;
  return list;
}
