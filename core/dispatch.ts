// Central event dispatch: one listener per event kind at the document. An element names
// its action in a data- attribute (data-action for clicks, data-input, data-change,
// data-blur, data-focus); parameters travel in further data- attributes, never in markup text.
export type Handler = (el: HTMLElement, ev: Event) => void;
type Kind = 'click' | 'input' | 'change' | 'blur' | 'focus';

const ATTR: Record<Kind, string> = {
  click: 'action',
  input: 'input',
  change: 'change',
  blur: 'blur',
  focus: 'focus',
};

const registry: Record<Kind, Map<string, Handler>> = {
  click: new Map(),
  input: new Map(),
  change: new Map(),
  blur: new Map(),
  focus: new Map(),
};

function add(kind: Kind, name: string, run: Handler): void {
  const map = registry[kind];
  if (map.has(name)) throw new Error(`${kind} handler "${name}" registered twice`);
  map.set(name, run);
}

export const action = (name: string, run: Handler): void => add('click', name, run);
export const onInput = (name: string, run: Handler): void => add('input', name, run);
export const onChange = (name: string, run: Handler): void => add('change', name, run);
export const onBlur = (name: string, run: Handler): void => add('blur', name, run);
export const onFocus = (name: string, run: Handler): void => add('focus', name, run);

let errorReporter: (name: string, err: unknown) => void = (name, err) => console.error(`handler ${name} failed`, err);
export function setHandlerErrorReporter(fn: (name: string, err: unknown) => void): void {
  errorReporter = fn;
}

function run(kind: Kind, ev: Event): void {
  const attr = ATTR[kind];
  const start = ev.target instanceof Element ? ev.target : null;
  const el = start?.closest<HTMLElement>(`[data-${attr}]`);
  if (!el) return;
  const name = el.dataset[attr] ?? '';
  const handler = registry[kind].get(name);
  if (!handler) return;
  if (kind === 'click' && (el as HTMLButtonElement).disabled) return;
  try {
    handler(el, ev);
  } catch (err) {
    errorReporter(name, err);
  }
}

/** Installs the listeners once. A failing handler never stops the next event. */
export function startDispatch(root: Document = document): void {
  root.addEventListener('click', (ev) => run('click', ev));
  root.addEventListener('input', (ev) => run('input', ev));
  root.addEventListener('change', (ev) => run('change', ev));
  root.addEventListener('blur', (ev) => run('blur', ev), true);
  root.addEventListener('focusin', (ev) => run('focus', ev));
}
