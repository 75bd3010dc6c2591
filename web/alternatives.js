// SPDX-License-Identifier: MIT
// Alternatives: every setting of the chosen bus clock, with the picture of
// where each lies in the family's VCO and REFCLK ranges.
'use strict';

(function (ns) {
  const { $ } = ns;
  ns.closeButtons($('alternativesDialog'));

  const SVG = 'http://www.w3.org/2000/svg';
  function svg(parent, name, attrs, text) {
    const node = document.createElementNS(SVG, name);
    for (const [k, v] of Object.entries(attrs)) {
      node.setAttribute(k, v);
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    parent.appendChild(node);
    return node;
  }

  // The calculator's picture: two bars, the VCO's and REFCLK's range, a
  // mark where each setting lies, the kept one red and the selected one
  // pointed at from above; labels of the scale that would run into their
  // neighbours are left out, as the window leaves them out.
  function drawMargins(alt, selected) {
    const pic = $('marginPicture');
    while (pic.lastChild && pic.lastChild.nodeName !== 'title') {
      pic.removeChild(pic.lastChild);
    }
    const width = 300;
    const side = 14;
    const x = (share) => side + share * (width - 2 * side);
    // The labels' font is 12 px: about 7 px a character.
    const halfWidth = (text) => text.length * 3.5;
    const picture = alt.picture;
    picture.bars.forEach((bar, i) => {
      const y = 50 + i * 72;
      svg(pic, 'text', { x: side, y: y - 24 }, bar.title);
      if (bar.noLimit !== null) {
        svg(pic, 'text', { x: side, y: y + 4 }, bar.noLimit);
        return;
      }
      svg(pic, 'rect', { class: 'range', x: side, y: y - 6, width: width - 2 * side, height: 12 });
      svg(pic, 'text', { x: side, y: y + 24 }, bar.loText);
      svg(pic, 'text', { x: width - side, y: y + 24, 'text-anchor': 'end' }, bar.hiText);
      let freeFrom = side + 2 * halfWidth(bar.loText) + 4;
      const freeTo = width - side - 2 * halfWidth(bar.hiText) - 4;
      for (const tick of bar.ticks) {
        const at = x(tick.share);
        svg(pic, 'line', { class: 'tick', x1: at, x2: at, y1: y + 6, y2: y + 10 });
        const half = halfWidth(tick.label);
        if (at - half >= freeFrom && at + half <= freeTo) {
          svg(pic, 'text', { x: at, y: y + 24, 'text-anchor': 'middle' }, tick.label);
          freeFrom = at + half + 4;
        }
      }
      for (const share of bar.marks) {
        const at = x(share);
        svg(pic, 'line', { class: 'mark', x1: at, x2: at, y1: y - 9, y2: y + 9 });
      }
      if (picture.kept !== null) {
        const at = x(bar.marks[picture.kept]);
        svg(pic, 'line', { class: 'kept', x1: at, x2: at, y1: y - 11, y2: y + 11 });
      }
      if (selected >= 0 && selected < bar.marks.length) {
        const at = x(bar.marks[selected]);
        svg(pic, 'path', { class: 'pointer', d: `M${at} ${y - 12}l-5 -7h10z` });
      }
    });
    const y = 198;
    svg(pic, 'line', { class: 'mark', x1: side, x2: side, y1: y - 9, y2: y });
    svg(pic, 'text', { x: side + 6, y }, picture.setting);
    svg(pic, 'line', { class: 'kept', x1: side + 70, x2: side + 70, y1: y - 9, y2: y });
    svg(pic, 'text', { x: side + 76, y }, picture.keptText);
    svg(pic, 'path', { class: 'pointer', d: `M${side + 130} ${y - 2}l-5 -7h10z` });
    svg(pic, 'text', { x: side + 138, y }, picture.selected);
  }

  function showAlternatives() {
    const alt = ns.calc.alternatives($('preferList').value);
    if (alt.error) {
      return ns.notice(alt.error);
    }
    $('alternativesCaption').textContent = alt.title;
    $('preferLabel').textContent = alt.orderLabel;
    $('alternativesHeading').textContent = alt.heading;
    for (const order of alt.orders) {
      const option = $('preferList').querySelector(`option[value="${order.name}"]`);
      option.textContent = order.text;
      option.title = order.hint;
    }
    $('marginTitle').textContent = alt.pictureName;
    const body = $('alternativesTable').tBodies[0];
    body.textContent = '';
    let selected = 0;
    alt.rows.forEach((r, i) => {
      const tr = document.createElement('tr');
      if (r.kept) {
        tr.className = 'kept';
      }
      const cells = [r.cells[0], null, ...r.cells.slice(1)];
      for (const c of cells) {
        const td = document.createElement('td');
        if (c === null) {
          const radio = document.createElement('input');
          radio.type = 'radio';
          radio.name = 'altRow';
          radio.checked = i === selected;
          radio.setAttribute('aria-label', r.name);
          radio.addEventListener('change', () => {
            for (const row of body.rows) {
              row.classList.remove('current');
            }
            tr.classList.add('current');
            drawMargins(alt, i);
          });
          td.appendChild(radio);
        } else {
          td.textContent = c;
        }
        tr.appendChild(td);
      }
      if (i === selected) {
        tr.classList.add('current');
      }
      body.appendChild(tr);
    });
    drawMargins(alt, selected);
    return undefined;
  }

  $('alternativesButton').addEventListener('click', () => ns.serial(async () => {
    if (ns.calc.choice().bus === null) {
      return;
    }
    $('preferList').value = 'window';
    await showAlternatives();
    $('alternativesDialog').showModal();
  }));
  $('preferList').addEventListener('change', () => ns.serial(showAlternatives));
})(window.K7Page);
