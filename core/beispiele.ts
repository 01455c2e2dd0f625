// Starting without the example organisation. A new data set carries a fictional company's register
// rows and adopted documents; "Start empty" (offered in a banner at the first start) and "Remove example
// data" (menu) take away what is still exactly as shipped and keep everything the user wrote or
// changed. Features hand in what they hold as examples; the removal is one undo point.
import { state } from './state';
import { T } from './texte';
import { html } from './html';
import { byId, setMarkup } from './dom';
import { uiConfirm } from './confirm';
import { lesemodusWache } from './lesemodus';
import { pushUndoMit, rerenderAll } from './undo';
import { audit } from './audit';
import { saveState } from './persist';
import { toast } from './toast';
import { action } from './dispatch';
import { registerMenuEntry } from './shell';
import { registerStartStep } from './boot';

export interface BeispielEntferner {
  /** How many example items are still unchanged. */
  zaehlen(): number;
  /** Removes them; may return a step that puts back data an undo point does not hold. */
  entfernen(): (() => void) | void;
  /** The count in words ("12 register rows"). */
  text(n: number): string;
}

const entferner: BeispielEntferner[] = [];

export function registerExampleRemover(e: BeispielEntferner): void {
  entferner.push(e);
}

/** Set once examples were removed (migrations then add no example rows again) or the start offer was answered. */
export const OHNE_BEISPIELE = 'ohneBeispiele';
const ANGEBOT = 'beispielAngebot';

function bilanz(): string[] {
  return entferner.flatMap((e) => {
    const n = e.zaehlen();
    return n > 0 ? [e.text(n)] : [];
  });
}

/** Removes every unchanged example item now: one undo point, one log entry, one save. Returns the counts in words. */
export function removeExamplesNow(): string[] {
  if (lesemodusWache()) return [];
  const zurueck: (() => void)[] = [];
  pushUndoMit(() => zurueck.forEach((f) => f()));
  const teile: string[] = [];
  for (const e of entferner) {
    const n = e.zaehlen();
    if (n === 0) continue;
    const r = e.entfernen();
    if (r) zurueck.push(r);
    teile.push(e.text(n));
  }
  state.settings[OHNE_BEISPIELE] = true;
  state.settings[ANGEBOT] = 'leer';
  audit('System', 'Beispieldaten entfernt', teile.join(', '));
  saveState();
  bannerZu();
  rerenderAll();
  toast(T('bsp.done', 'Beispieldaten entfernt: {liste}', { liste: teile.join(', ') }));
  return teile;
}

/** Asks twice, then removes; nothing to remove is said at once. */
export function removeExampleData(): void {
  if (lesemodusWache()) return;
  const teile = bilanz();
  if (!teile.length) {
    toast(T('bsp.none', 'Es sind keine unveränderten Beispieldaten mehr vorhanden'));
    return;
  }
  const liste = teile.join(', ');
  uiConfirm(
    {
      title: T('bsp.title', 'Beispieldaten entfernen?'),
      message: T('bsp.msg', 'Entfernt werden, was noch unverändert ist: {liste}.', { liste }),
      confirmText: T('bsp.next', 'Weiter'),
      step2: {
        title: T('bsp.title2', 'Wirklich entfernen?'),
        message: T('bsp.msg2', 'Die Beispieldaten ({liste}) werden entfernt.', { liste }),
        danger: true,
        confirmText: T('bsp.confirm', 'Ja, Beispieldaten entfernen'),
      },
    },
    () => void removeExamplesNow(),
  );
}

function bannerZu(): void {
  const b = byId('beispielBanner');
  if (b) b.remove();
}

/** The offer at the first start: a banner, so nothing blocks the first look around. */
function startAngebot(): void {
  if (state.settings[ANGEBOT] !== undefined || state.settings[OHNE_BEISPIELE] === true) return;
  // A data set somebody already worked in is no first start.
  if (state.auditLog.length > 0) return;
  const teile = bilanz();
  if (!teile.length) return;
  const banner = document.createElement('div');
  banner.id = 'beispielBanner';
  banner.className = 'banner banner-info';
  banner.setAttribute('role', 'region');
  setMarkup(
    banner,
    html`<span
        >${T('bsp.banner', 'Diese Daten enthalten Beispiele einer erfundenen Organisation: {liste}.', {
          liste: teile.join(', '),
        })}</span
      >
      <button type="button" class="btn btn-small btn-primary lm-hide" data-action="bsp-start-empty">
        ${T('bsp.startEmpty', 'Leer beginnen')}
      </button>
      <button type="button" class="btn btn-small" data-action="bsp-keep">
        ${T('bsp.keep', 'Beispiele behalten')}
      </button>`,
  );
  const anker = byId('folderBanner') ?? byId('lockBanner');
  if (anker) anker.after(banner);
  else document.body.prepend(banner);
}

export function installBeispiele(): void {
  registerMenuEntry({
    id: 'bsp-remove',
    order: 75,
    section: 3,
    label: () => T('bsp.menu', '🧹 Beispieldaten entfernen'),
    title: () => T('bsp.menu.tip', ''),
    run: () => removeExampleData(),
    mutating: true,
  });
  action('bsp-start-empty', () => removeExampleData());
  action('bsp-keep', () => {
    state.settings[ANGEBOT] = 'behalten';
    saveState();
    bannerZu();
  });
  registerStartStep(startAngebot);
}
