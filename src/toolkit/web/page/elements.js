// What every script of the page shares: making an element, calling one of the program's exports,
// handing a string to the program, and the page's desktop with its scale.

// An export of the program (its C++ name without the leading underscore).
export const call = (name, ...args) => Module['_' + name](...args);

export const el = (tag, cls, parent) => {
    const e = document.createElement(tag);
    if (cls) e.className = cls;
    if (parent) parent.appendChild(e);
    return e;
};

export const desktop = () => document.getElementById('desktop');
// The desktop's scale: CSS pixels per desktop pixel.
export const scale = () => Number(desktop().dataset.scale || 1);

// Runs f with the string as UTF-8 in the program's memory, freed afterwards.
export function withString(s, f) {
    const size = lengthBytesUTF8(s) + 1, p = Module._malloc(size);
    stringToUTF8(s, p, size);
    try {
        f(p);
    } finally {
        Module._free(p);
    }
}
