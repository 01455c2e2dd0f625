// The shell's own menu entries: views reached from the menu.
import { registerMenuEntry } from './shell';
import { switchTab } from './views';
import { T } from './texte';

export function registerCoreMenu(): void {
  const view = (id: string, order: number, section: number, key: string): void =>
    registerMenuEntry({
      id: 'view-' + id,
      order,
      section,
      label: () => T(key),
      title: () => T(key + '.tip', ''),
      run: () => switchTab(id),
    });
  view('stammdaten', 10, 1, 'menu.stammdaten');
  view('glossar', 20, 1, 'menu.glossar');
  view('datenverwaltung', 30, 1, 'menu.datenverwaltung');
  view('uebersicht', 100, 4, 'menu.uebersicht');
  view('start', 110, 4, 'menu.start');
  view('audit', 120, 5, 'menu.audit');
  view('hilfe', 130, 5, 'menu.hilfe');
}
