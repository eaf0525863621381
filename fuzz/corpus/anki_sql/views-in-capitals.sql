CREATE VIEW NoteTypes AS SELECT 1 AS id, 'Basic' AS name; CREATE TABLE fields (ntid, ord, name); CREATE VIEW col AS SELECT 1 AS models;
CREATE TABLE notes (id integer primary key, mid integer, flds text); INSERT INTO notes VALUES (1, 1, 'dog' || char(31) || 'собака'), (2, 1, '<b>cat</b>' || char(31) || 'ко́шка'), (3, 2, 'x' || char(31) || 'y');
