// The register view: fixed head, contents list, font bar and one card per listed register.
import { html } from '../core/html';
import { T } from '../core/texte';
import { byId, setMarkup } from '../core/dom';
import { DATA_REGISTER_BEISPIELE, type RegisterEintrag } from './katalog';
import { applyRegFilters, measureAllRegHeads, regCardElement, regCardHTML, regZoomBarHTML } from './register-karte';
import { applyRegZoom } from './anzeige';

/** Registers shown in the general view: all except R1, R8 (merged away), R9, R10 (risk) and R27 (suppliers). */
export const gelisteteRegister = (): RegisterEintrag[] =>
  DATA_REGISTER_BEISPIELE.filter((r) => r.ansicht === 'register');

export function renderRegisterToc(): ReturnType<typeof html> {
  return html`<nav class="reg-toc card" aria-label="${T('reg.toc', 'Inhalt')}">
    ${gelisteteRegister().map(
      (r) =>
        html`<button type="button" class="reg-toc-item" data-action="reg-toc" data-reg="${r.nr}">
          <span class="reg-badge">R${r.nr}</span> ${r.name}
        </button>`,
    )}
  </nav>`;
}

export function renderRegisters(): void {
  const view = byId('view-register');
  if (!view) return;
  const regs = gelisteteRegister();
  setMarkup(
    view,
    html`<div class="reg-view-head card">
        <h2>${T('reg.view.title', 'Register (Verzeichnisse)')}</h2>
        <p class="muted">
          ${T(
            'reg.view.intro',
            'Bearbeitbare ISMS-Register mit Beispieldaten. Änderungen werden lokal gespeichert. Je Register: Zeile hinzufügen, Zellen bearbeiten, CSV exportieren und importieren.',
          )}
        </p>
      </div>
      ${renderRegisterToc()} ${regZoomBarHTML()} ${regs.map((r) => regCardHTML(r))}`,
  );
  for (const r of regs) applyRegFilters(r.nr);
  applyRegZoom();
  measureAllRegHeads();
}

/** Scrolls the view smoothly to a register's card. */
export function regTocScroll(nr: string): void {
  regCardElement(nr)?.scrollIntoView({ behavior: 'smooth', block: 'start' });
}
