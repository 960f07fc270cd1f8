// The program's file-open dialog on the page's file system, as the desktop dialog behaves: the
// folder's sub-folders, its files matching the chosen filter without regard to case, a name box;
// and the question box a program asks before its window closes.
'use strict';
const SoranikaDialog = (() => {
  // "*.TXT;*.DOC" as a test of a name; "*.*" takes names without a dot too, as on Windows.
  function matcher(patterns) {
    const tests = patterns.split(';').map((p) => p.trim()).filter(Boolean).map((p) => {
      if (p === '*.*' || p === '*') return () => true;
      const re = p.replace(/[.+^${}()|[\]\\]/g, '\\$&').replace(/\*/g, '.*').replace(/\?/g, '.');
      return (name) => new RegExp('^' + re + '$', 'i').test(name);
    });
    return (name) => tests.some((t) => t(name));
  }

  function entries(folder) {
    const all = FS.readdir(folder).filter((n) => n !== '.' && n !== '..');
    const kind = (n) => { try { return FS.isDir(FS.stat(folder + '/' + n).mode) ? 'folder' : 'file'; } catch (e) { return 'file'; } };
    const listed = all.map((n) => ({ name: n, kind: kind(n) }));
    const byName = (a, b) => a.name.localeCompare(b.name, 'ja');
    return [...listed.filter((e) => e.kind === 'folder').sort(byName), ...listed.filter((e) => e.kind === 'file').sort(byName)];
  }

  const join = (folder, name) => (folder === '/' ? '' : folder) + '/' + name;
  const parentOf = (folder) => folder.slice(0, folder.lastIndexOf('/')) || '/';

  function open(el, modal, start, filters, index, mustExist) {
    return new Promise((resolve) => {
      const m = modal('dialog', 'ファイルを開く');
      const where = el('div', 'where', m.box);
      const list = el('div', 'files', m.box);
      list.setAttribute('role', 'listbox');
      list.setAttribute('aria-label', 'ファイル');
      const nameRow = el('div', 'row', m.box);
      el('label', '', nameRow).textContent = 'ファイル名:';
      const name = el('input', '', nameRow);
      name.setAttribute('aria-label', 'ファイル名');
      const typeRow = el('div', 'row', m.box);
      el('label', '', typeRow).textContent = 'ファイルの種類:';
      const type = el('select', '', typeRow);
      type.setAttribute('aria-label', 'ファイルの種類');
      filters.forEach(([label], i) => { const o = el('option', '', type); o.value = i; o.textContent = label; });
      type.value = String(Math.min(Math.max(index - 1, 0), Math.max(filters.length - 1, 0)));
      const buttons = el('div', 'buttons', m.box);
      const ok = el('button', '', buttons);
      ok.textContent = '開く';
      const cancel = el('button', '', buttons);
      cancel.textContent = 'キャンセル';
      let folder = start;

      const finish = (value) => { m.close(); resolve(value); };
      const choose = () => {
        const typed = name.value.trim();
        if (!typed) return;
        const path = typed.startsWith('/') ? typed : join(folder, typed);
        let isDir = false, exists = true;
        try { isDir = FS.isDir(FS.stat(path).mode); } catch (e) { exists = false; }
        if (isDir) { folder = path; name.value = ''; show(); return; }
        if (!exists && mustExist) return;
        finish(path);
      };
      function show() {
        where.textContent = folder;
        list.textContent = '';
        const filter = filters.length ? matcher(filters[Number(type.value)][1]) : () => true;
        const rows = folder === '/' ? [] : [{ name: '..', kind: 'folder' }];
        for (const e of entries(folder)) if (e.kind === 'folder' || filter(e.name)) rows.push(e);
        for (const e of rows) {
          const row = el('div', 'file ' + e.kind, list);
          row.setAttribute('role', 'option');
          row.dataset.name = e.name;
          row.textContent = e.name;
          const enter = () => { folder = e.name === '..' ? parentOf(folder) : join(folder, e.name); name.value = ''; show(); };
          row.addEventListener('click', () => {
            for (const r of list.querySelectorAll('.selected')) r.classList.remove('selected');
            row.classList.add('selected');
            if (e.kind === 'file') name.value = e.name;
          });
          row.addEventListener('dblclick', () => (e.kind === 'folder' ? enter() : choose()));
        }
      }
      type.addEventListener('change', show);
      ok.addEventListener('click', choose);
      cancel.addEventListener('click', () => finish(null));
      m.box.addEventListener('keydown', (e) => {
        if (e.key === 'Escape') finish(null);
        else if (e.key === 'Enter' && e.target !== cancel) { e.preventDefault(); choose(); }
      });
      show();
      name.focus();
    });
  }
  // A question as the desktop's message box asks it, with its buttons in a row: resolves to the
  // index of the button pressed; Escape is the last button (the one that cancels).
  function ask(el, modal, caption, text, labels) {
    return new Promise((resolve) => {
      const m = modal('question', caption);
      const body = el('div', 'body', m.box);
      el('div', 'icon', body).textContent = '?';
      el('div', 'text', body).textContent = text;
      const row = el('div', 'buttons', m.box);
      const done = (i) => { m.close(); resolve(i); };
      labels.forEach((label, i) => {
        const b = el('button', '', row);
        b.textContent = label;
        b.addEventListener('click', () => done(i));
      });
      m.box.addEventListener('keydown', (e) => { if (e.key === 'Escape') { e.preventDefault(); done(labels.length - 1); } });
      if (row.firstChild) row.firstChild.focus();
    });
  }

  return { open, ask, matcher };
})();
