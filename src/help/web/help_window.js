// The help window's windows on the page: the main help window (buttons, the topics, the keyword
// index and the history beside the topic), popups and secondary windows. The program's help
// window (help_window.cpp) says what they show; clicks go back to it by index. Nothing here
// decides where a jump leads.
import {call, el, withString} from './elements.js';
import {dragByTitle, frame, paint, retitle} from './page.js';

// Where a topic is shown, as help_window.cpp numbers the places (HelpWindow::Where): the main
// window, the popup, a secondary window; the whole viewer, for closing.
export const Where = Object.freeze({MAIN: 0, POPUP: 1, SECONDARY: 2, VIEWER: 3});
// The main window's buttons, as help_window.cpp numbers them (HelpWindow::Button).
export const Button = Object.freeze({CONTENTS: 0, INDEX: 1, BACK: 2, PREVIOUS: 3, NEXT: 4});
const {MAIN, POPUP, SECONDARY, VIEWER} = Where;

let main = null, popup = null, keywords = [], lastPress = {x: 80, y: 80};
const secondaries = new Map();

// A window of the page with a title bar that drags it; above the program's windows.
function helpWindow(kind, caption, box) {
    box.shrinks = true; // the page's own window: it may be as small as the screen
    const w = frame({
        cls: 'window help shown',
        caption,
        box,
        client: 'helpclient',
        onClose: () => w.win.classList.remove('shown'),
        onPress: (e) => {
            raise(w.win);
            lastPress = {x: e.clientX, y: e.clientY};
        },
    });
    w.win.dataset.help = kind;
    w.win.style.zIndex = 1000;
    dragByTitle(w.title, w.win, box);
    return w;
}

// The help window pressed or shown last lies above the others, with an active title.
function raise(win) {
    for (const w of document.querySelectorAll('#desktop .window')) {
        if (w.classList.contains('help')) w.style.zIndex = w === win ? 1001 : 1000;
        w.classList.toggle('active', w === win);
    }
}

// The two regions of a topic; clicks on hotspots go to the viewer with the place they were in.
function topicView(parent, place, name) {
    const view = el('div', 'helpview', parent);
    const fixed = el('div', 'fixed', view);
    const page = el('div', 'page', view);
    view.addEventListener('click', (e) => {
        const hotspot = e.target.closest('[data-jump]');
        if (!hotspot) return;
        e.preventDefault();
        lastPress = {x: e.clientX, y: e.clientY};
        const jump = Number(hotspot.dataset.jump);
        withString(name, (p) => call('soranika_help_jump', place, p, jump));
    });
    return {view, fixed, page};
}

function list(parent, cls, label, rows, choose) {
    const l = el('div', 'helplist ' + cls, parent);
    l.setAttribute('role', 'listbox');
    l.setAttribute('aria-label', label);
    for (const [value, text] of rows) {
        const r = el('div', 'row', l);
        r.setAttribute('role', 'option');
        r.dataset.value = value;
        r.textContent = text;
        r.addEventListener('click', () => choose(value, r));
    }
    return l;
}

// The main window, made again after the program started afresh and the page was cleared.
const ensureMain = () => (main && main.win.isConnected ? main : makeMain());

function makeMain() {
    const w = helpWindow('main', 'ヘルプ', {l: 40, t: 30, w: 760, h: 540});
    const bar = el('div', 'helpbar', w.client);
    w.buttons = {};
    [['contents', 'もくじ', Button.CONTENTS], ['index', 'さくいん', Button.INDEX],
     ['back', 'もどる', Button.BACK], ['previous', '<<', Button.PREVIOUS],
     ['next', '>>', Button.NEXT]]
        .forEach(([key, text, which]) => {
            const b = el('button', '', bar);
            b.textContent = text;
            b.dataset.button = key;
            if (key === 'previous') b.setAttribute('aria-label', 'まえの ページ');
            if (key === 'next') b.setAttribute('aria-label', 'つぎの ページ');
            b.addEventListener('click', () => call('soranika_help_button', which));
            w.buttons[key] = b;
        });
    const body = el('div', 'helpbody', w.client);
    const sidebar = el('div', 'sidebar', body);
    const tabs = el('div', 'tabs', sidebar);
    w.tabs = {};
    w.panes = {};
    for (const [key, text] of [
             ['topics', 'もくじ'], ['index', 'さくいん'], ['history', 'れきし']]) {
        const t = el('button', '', tabs);
        t.textContent = text;
        t.dataset.tab = key;
        t.addEventListener('click', () => side(key));
        w.tabs[key] = t;
        w.panes[key] = el('div', 'pane', sidebar);
        w.panes[key].dataset.pane = key;
    }
    const index = w.panes.index;
    el('div', 'helphint', index).textContent = 'ことばの はじめを いれてね';
    w.search = el('input', 'search', index);
    w.search.setAttribute('aria-label', 'さがす ことば');
    w.words = el('div', 'helplist words', index);
    const show = el('button', 'show', index);
    show.textContent = 'ひょうじ';
    w.chooseLabel = el('div', 'helphint', index);
    w.chooseLabel.textContent = 'トピックを えらんでね';
    w.keywordTopics = el('div', 'helplist keywordTopics', index);
    w.search.addEventListener('input', () => findWord(w.search.value));
    w.search.addEventListener('keydown', (e) => {
        if (e.key === 'Enter') chooseWord();
    });
    show.addEventListener('click', chooseWord);
    w.topic = topicView(body, MAIN, '');
    w.note = el('div', 'note', w.client);
    w.note.setAttribute('role', 'status');
    main = w;
    side('topics');
    state({note: ''});
    return w;
}

export function side(key) {
    const w = ensureMain();
    for (const k of Object.keys(w.panes)) {
        w.panes[k].hidden = k !== key;
        w.tabs[k].classList.toggle('current', k === key);
    }
    if (key === 'index') {
        w.search.focus();
        w.search.select();
    }
}

function fillWords() {
    const w = main;
    w.words.replaceWith(
        w.words = list(
            w.panes.index, 'words', 'さくいんの ことば', keywords.map((k, i) => [i, k[0]]),
            (i, row) => selectWord(row)));
    const first = w.words.querySelector('.row');
    if (first) selectWord(first);
    w.words.addEventListener('dblclick', chooseWord);
    w.chooseLabel.hidden = w.keywordTopics.hidden = true;
}

function selectWord(row) {
    for (const r of main.words.querySelectorAll('.row.selected')) r.classList.remove('selected');
    row.classList.add('selected');
    row.setAttribute('aria-selected', 'true');
}

// Moves to the first keyword the typed text begins, without regard to case.
function findWord(text) {
    main.chooseLabel.hidden = main.keywordTopics.hidden = true;
    if (!text) return;
    const lower = text.toLowerCase();
    const row = [...main.words.querySelectorAll('.row')].find(
        (r) => r.textContent.toLowerCase().startsWith(lower));
    if (row) {
        selectWord(row);
        row.scrollIntoView({block: 'start'});
    }
}

// One topic shows at once; several are listed to choose from.
function chooseWord() {
    const row = main.words.querySelector('.row.selected');
    if (!row) return;
    const topics = keywords[Number(row.dataset.value)][1];
    if (topics.length === 1) {
        main.chooseLabel.hidden = main.keywordTopics.hidden = true;
        call('soranika_help_topic', topics[0][0]);
        return;
    }
    const l = list(
        main.panes.index, 'keywordTopics', 'ことばの トピック', topics,
        (t) => call('soranika_help_topic', Number(t)));
    main.keywordTopics.replaceWith(l);
    main.keywordTopics = l;
    main.chooseLabel.hidden = l.hidden = topics.length === 0;
}

export function file(f) {
    const w = ensureMain();
    retitle(w, f.title);
    const topics = list(
        w.panes.topics, 'topicList', 'トピックの いちらん', f.topics,
        (i) => call('soranika_help_topic', Number(i)));
    w.panes.topics.replaceChildren(topics);
    keywords = f.keywords;
    fillWords();
    w.tabs.index.disabled = keywords.length === 0;
}

function secondaryBox(style) {
    const width = 1024, height = 768,
          scaled = (v, total, fallback) => (v >= 0 ? Math.round(v * total / 1000) : fallback);
    const w = Math.max(200, scaled(style.width, width, 420)),
          h = Math.max(150, scaled(style.height, height, 480));
    return {l: scaled(style.x, width, width - w - 20), t: scaled(style.y, height, 40), w, h};
}

export function show(place, name, style, fixedHtml, pageHtml) {
    let view;
    if (place === MAIN) {
        const w = ensureMain();
        if (style.caption) retitle(w, style.caption);
        w.win.classList.add('shown');
        raise(w.win);
        view = w.topic;
    } else if (place === POPUP) {
        close(POPUP, '');
        popup = el('div', 'helppopup', document.body);
        popup.setAttribute('role', 'tooltip');
        popup.style.left = (lastPress.x + 8) + 'px';
        popup.style.top = (lastPress.y + 8) + 'px';
        view = popup.topic = topicView(popup, POPUP, '');
        // The next press outside the popup closes it.
        setTimeout(() => document.addEventListener('pointerdown', function away(e) {
            if (popup && !popup.contains(e.target)) close(POPUP, '');
            if (!popup || !popup.contains(e.target))
                document.removeEventListener('pointerdown', away, true);
        }, true));
    } else {
        let w = secondaries.get(name);
        if (!w || !w.win.isConnected) {
            w = helpWindow('secondary', style.caption, secondaryBox(style));
            w.win.dataset.window = name;
            w.topic = topicView(w.client, SECONDARY, name);
            w.topic.view.classList.add('whole');
            if (style.rgb) w.topic.page.style.background = style.rgb;
            if (style.fixedRgb) w.topic.fixed.style.background = style.fixedRgb;
            secondaries.set(name, w);
        }
        w.win.classList.add('shown');
        raise(w.win);
        view = w.topic;
    }
    view.fixed.innerHTML = fixedHtml;
    view.fixed.hidden = !fixedHtml;
    view.page.innerHTML = pageHtml;
    view.page.scrollTop = 0;
}

function viewAt(place, name) {
    if (place === MAIN) return main && main.topic;
    if (place === POPUP) return popup && popup.topic;
    const w = secondaries.get(name);
    return w && w.topic;
}

export function picture(place, name, index, pixels, w, h) {
    const view = viewAt(place, name);
    if (!view) return;
    for (const canvas of view.view.querySelectorAll(`canvas[data-picture="${index}"]`))
        paint(canvas, pixels, w, h);
}

export function state(s) {
    const w = ensureMain();
    for (const key of ['contents', 'index', 'back', 'previous', 'next'])
        if (key in s) w.buttons[key].disabled = !s[key];
    if ('note' in s) {
        w.note.textContent = s.note;
        w.note.hidden = !s.note;
    }
    if ('message' in s) {
        const p = el('p', 'message', w.topic.page);
        p.textContent = s.message;
    }
    if ('current' in s)
        for (const r of w.panes.topics.querySelectorAll('.row'))
            r.classList.toggle('selected', Number(r.dataset.value) === s.current);
    if ('visited' in s)
        w.panes.history.replaceChildren(list(
            w.panes.history, 'historyList', 'みた ページ', s.visited,
            (i) => call('soranika_help_topic', Number(i))));
}

export function close(place, name) {
    if (place === POPUP || place === VIEWER) {
        if (popup) popup.remove();
        popup = null;
    }
    if (place === SECONDARY) {
        const w = secondaries.get(name);
        if (w) w.win.classList.remove('shown');
    }
    if (place === VIEWER) {
        for (const w of secondaries.values()) w.win.remove();
        secondaries.clear();
        if (main) main.win.classList.remove('shown');
    }
}
